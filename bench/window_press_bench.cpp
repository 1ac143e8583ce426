// A press of the generate button end to end in the real window, at lengths 10 to 10^8: from the
// click until the window has repainted what the press changed (its paint done, queued for the
// screen). Beside it, in the same run: the same window with a stock read-only QLineEdit (TEdit)
// as its password field, one repaint of the password field at each length, and the core's draw
// alone. Set 7 (digits) is ticked; the system's random source and memory gauge are used. The
// platform is the environment's (offscreen unless QT_QPA_PLATFORM says otherwise).
//
// Each also counts the page faults (minor ones: the kernel mapping in a page that was never
// touched) taken in its timed part, per iteration (`faults`).
//
// The stock field is left out at 10^8 unless --stock_1e8 is given: it needs minutes there.
//
// --press_once=L [--sets=DIGITS] presses once with length L (the sets ticked, default 7) and
// prints what the window then shows, for /usr/bin/time -v; boxes that open are closed and shown.
// --draw_once=L times DrawPassword alone once, set 7.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/char_sets.h"
#include "core/decimal_separator.h"
#include "core/generate_command.h"
#include "core/password_drawing.h"
#include "core/random_source.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/modal_box.h"

namespace {

using namespace k3yz;
using Clock = std::chrono::steady_clock;

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

std::array<TCheckBox*, kSetCount> Boxes() {
  return {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3, Form1->CheckBox4,
          Form1->CheckBox5, Form1->CheckBox6, Form1->CheckBox7, Form1->CheckBox8};
}

// Form1 as the command sees it, with `stock` standing in for Edit2: the window as it was with a
// stock edit there (the same copy of the password into the field).
class StockFieldWindow final : public CommandWindow {
 public:
  explicit StockFieldWindow(TEdit* stock) : stock_(stock) {}

  std::u16string FieldText(Field field) override { return Edit(field)->text().toStdU16String(); }
  void SetFieldText(Field field, std::u16string_view text) override {
    Edit(field)->setText(ToQString(text));
  }
  bool BoxTicked(int index) override {
    return Boxes()[static_cast<std::size_t>(index - 1)]->isChecked();
  }
  void ShowMessage(std::u16string_view text) override { k3yz::ShowMessage(ToQString(text)); }

 private:
  TEdit* Edit(Field field) const {
    switch (field) {
      case Field::Edit1:
        return Form1->Edit1;
      case Field::Edit2:
        return stock_;
      case Field::Edit3:
        return Form1->Edit3;
      case Field::Edit4:
        return Form1->Edit4;
      case Field::Edit5:
        return Form1->Edit5;
      case Field::Edit6:
        return Form1->Edit6;
    }
    throw std::out_of_range("no such field");
  }

  TEdit* stock_;
};

enum class PasswordField { kOurs, kStock };

// The real window, made once and shown, set 7 ticked.
class Window {
 public:
  static Window& Get() {
    static Window window;
    return window;
  }

  // Puts `field` in the password frame and the press that fills it on the button.
  void Use(PasswordField field) {
    Form1->Edit2->clear();
    stock_->clear();
    WipeText(Values.Password);
    Form1->Edit2->setVisible(field == PasswordField::kOurs);
    stock_->setVisible(field == PasswordField::kStock);
    Form1->Button1->OnClick = field == PasswordField::kOurs ? ours_ : stock_press_;
    field_ = field == PasswordField::kOurs ? static_cast<QWidget*>(Form1->Edit2) : stock_;
    QCoreApplication::processEvents();
  }

  struct Timed {
    double seconds = 0;
    long faults = 0;
  };

  // One press with `length` in Edit1: the seconds from the click to the repaint done, and the
  // page faults taken meanwhile.
  Timed Press(qsizetype length) {
    Form1->Edit1->setText(QString::number(length));
    QCoreApplication::processEvents();
    const long faults = MinorFaults();
    const auto start = Clock::now();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCoreApplication::processEvents();
    return {std::chrono::duration<double>(Clock::now() - start).count(), MinorFaults() - faults};
  }

  qsizetype Shown() const {
    return field_ == stock_ ? stock_->text().size() : Form1->Edit2->text().size();
  }
  QWidget* Field() const { return field_; }

 private:
  Window() {
    TApplication::Instance()->CreateForm(Form1);
    stock_ = new TEdit(Form1->GroupBox5, {"StockEdit2", {8, 17, 153, 21}, 1}, QString());
    stock_->setReadOnly(true);
    stock_->hide();
    ours_ = Form1->Button1->OnClick;
    stock_press_ = [this](QObject*) {
      StockFieldWindow window(stock_);
      GenerateCommand(window, Values, source_);
    };
    Form1->Show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
      std::fprintf(stderr, "the window was not exposed\n");
      std::exit(1);
    }
    Form1->CheckBox7->setChecked(true);
    field_ = Form1->Edit2;
  }

  TEdit* stock_ = nullptr;
  QWidget* field_ = nullptr;
  Handler ours_;
  Handler stock_press_;
  SystemRandomSource source_;
};

template <PasswordField kField>
void BM_Press(benchmark::State& state) {
  Window& window = Window::Get();
  window.Use(kField);
  const qsizetype length = state.range(0);
  window.Press(length);  // the field's first paint, and the previous length's text gone
  double faults = 0;
  for (auto _ : state) {
    const Window::Timed press = window.Press(length);
    state.SetIterationTime(press.seconds);
    faults += static_cast<double>(press.faults);
    if (window.Shown() != length) {
      state.SkipWithError("the field does not hold the password");
      break;
    }
  }
  state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

// One synchronous repaint of the password field (the frame's, the backing store's flush).
template <PasswordField kField>
void BM_Repaint(benchmark::State& state) {
  Window& window = Window::Get();
  window.Use(kField);
  window.Press(state.range(0));
  for (auto _ : state) {
    window.Field()->repaint();
  }
}

// DrawPassword alone, into a wiped Password, from the same alphabet and source.
void BM_DrawAlone(benchmark::State& state) {
  const std::u16string alphabet(CharSetContent(7));
  const auto length = static_cast<std::int32_t>(state.range(0));
  SystemRandomSource source;
  SecretText password;
  double faults = 0;
  for (auto _ : state) {
    WipeText(password);
    const long before = MinorFaults();
    const auto start = Clock::now();
    DrawPassword(alphabet, length, password, source);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    faults += static_cast<double>(MinorFaults() - before);
  }
  state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

void Lengths(benchmark::internal::Benchmark* b, bool stock, bool ten_to_the_eight,
             benchmark::TimeUnit unit) {
  for (const int64_t length : {int64_t{10}, int64_t{1'000'000}, int64_t{10'000'000}}) {
    b->Arg(length);
  }
  if (ten_to_the_eight) {
    b->Arg(100'000'000);
  }
  // The stock field takes seconds a step from 10^6 on.
  b->Unit(unit)->MinTime(stock ? 0.01 : 0.5);
}

void Register(bool stock_1e8) {
  Lengths(benchmark::RegisterBenchmark("BM_Press/ours", BM_Press<PasswordField::kOurs>)
              ->UseManualTime(),
          false, true, benchmark::kMillisecond);
  Lengths(benchmark::RegisterBenchmark("BM_Press/stock", BM_Press<PasswordField::kStock>)
              ->UseManualTime(),
          true, stock_1e8, benchmark::kMillisecond);
  Lengths(benchmark::RegisterBenchmark("BM_Repaint/ours", BM_Repaint<PasswordField::kOurs>)
              ->UseRealTime(),
          false, true, benchmark::kMicrosecond);
  Lengths(benchmark::RegisterBenchmark("BM_Repaint/stock", BM_Repaint<PasswordField::kStock>)
              ->UseRealTime(),
          true, stock_1e8, benchmark::kMillisecond);
  Lengths(benchmark::RegisterBenchmark("BM_DrawAlone", BM_DrawAlone)->UseManualTime(), false, true,
          benchmark::kMicrosecond);
}

// Closes every modal box as it opens and says what it showed.
void CloseBoxesAndTell(QTimer& timer) {
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::printf("box (%s): %s\n", box->icon() == QMessageBox::Critical ? "error" : "message",
                  box->text().toStdString().c_str());
      box->done(0);
    }
  });
  timer.start();
}

int PressOnce(long long length, std::string_view sets) {
  QTimer closer;
  CloseBoxesAndTell(closer);
  Window& window = Window::Get();
  Form1->CheckBox7->setChecked(false);
  for (const char set : sets) {
    if (set >= '1' && set <= '8') {
      Boxes()[static_cast<std::size_t>(set - '1')]->setChecked(true);
    }
  }
  const double seconds = window.Press(static_cast<qsizetype>(length)).seconds;
  const QString shown = Form1->Edit2->visibleText();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "length %lld: press %.3f s; Edit2 holds %lld characters, shows \"%s\" from %lld; "
      "Password %zu; Edit5 \"%s\"; peak resident %.1f MiB\n",
      length, seconds, static_cast<long long>(Form1->Edit2->text().size()),
      shown.toStdString().c_str(), static_cast<long long>(Form1->Edit2->visibleStart()),
      Values.Password.size(), Form1->Edit5->text().toStdString().c_str(),
      static_cast<double>(usage.ru_maxrss) / 1024.0);
  // The window still answers: a short press after it.
  window.Press(10);
  std::printf("then length 10: Edit2 holds %lld characters\n",
              static_cast<long long>(Form1->Edit2->text().size()));
  return 0;
}

// DrawPassword alone, once, as BM_DrawAlone, for lengths beyond the benchmark's.
int DrawOnce(long long length) {
  const std::u16string alphabet(CharSetContent(7));
  SystemRandomSource source;
  SecretText password;
  const auto start = Clock::now();
  DrawPassword(alphabet, static_cast<std::int32_t>(length), password, source);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("length %lld: draw alone %.3f s, %zu characters\n", length, seconds, password.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool stock_1e8 = false;
  long long press_once = -1;
  long long draw_once = -1;
  std::string sets = "7";
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--stock_1e8") {
      stock_1e8 = true;
    } else if (arg.starts_with("--press_once=")) {
      press_once = std::atoll(argv[i] + std::strlen("--press_once="));
    } else if (arg.starts_with("--draw_once=")) {
      draw_once = std::atoll(argv[i] + std::strlen("--draw_once="));
    } else if (arg.starts_with("--sets=")) {
      sets = arg.substr(std::strlen("--sets="));
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (draw_once >= 0) {
    return DrawOnce(draw_once);
  }
  int count = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  benchmark::Initialize(&count, rest.data());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  LoadDecimalSeparator();
  TApplication application(count, rest.data());
  if (press_once >= 0) {
    return PressOnce(press_once, sets);
  }
  Register(stock_1e8);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
