// The long-text field beside the stock QLineEdit (limit lifted, read-only) in the same run:
// setting a text and one repaint at lengths 10 to 10^8, and the field's own cursor step and
// double-click. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
//
// The stock edit is left out at 10^8 unless --stock_1e8 is given: it needs minutes and gigabytes
// there (see bench/README.md).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/long_text_sample.h"
#include "ui/long_text/long_text_edit.h"

namespace {

using k3yz::TLongTextEdit;

using k3yz::samples::MakeText;

// The two texts of each length that the benchmarks alternate, so that every setText changes the
// text. Made once: at 10^8 each is 200 MB.
const QString& Text(qsizetype length, int which) {
  static std::map<std::pair<qsizetype, int>, QString> made;
  QString& text = made[{length, which}];
  if (text.size() != length) {
    text = MakeText(length, which);
  }
  return text;
}

void Prepare(QWidget& widget) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  widget.setFont(font);
  widget.resize(153, 21);
}

struct Stock {
  Stock() {
    Prepare(edit);
    edit.setMaxLength(INT_MAX);
    edit.setReadOnly(true);
  }
  // QLineEdit shares the string; it then lays the whole of it out.
  void Set(const QString& text) { edit.setText(text); }
  QLineEdit edit;
};

struct Long {
  Long() { Prepare(edit); }
  // A shared copy, moved in: the field's own work, no copy of the characters.
  void Set(const QString& text) { edit.setText(QString(text)); }
  TLongTextEdit edit;
};

template <typename Field>
void BM_SetText(benchmark::State& state) {
  const qsizetype length = state.range(0);
  const QString& first = Text(length, 0);
  const QString& second = Text(length, 1);
  Field field;
  bool odd = false;
  for (auto _ : state) {
    field.Set(odd ? first : second);
    odd = !odd;
  }
}

// One repaint into a pixmap (QWidget::grab), the cursor at the start.
template <typename Field>
void BM_Grab(benchmark::State& state) {
  Field field;
  field.Set(Text(state.range(0), 0));
  field.edit.grab();  // the first paint may lay out; measured by BM_SetText
  for (auto _ : state) {
    benchmark::DoNotOptimize(field.edit.grab());
  }
}

// One repaint of the shown window, through the platform's backing store.
template <typename Field>
void BM_Repaint(benchmark::State& state) {
  Field field;
  field.Set(Text(state.range(0), 0));
  field.edit.show();
  if (!QTest::qWaitForWindowExposed(&field.edit)) {
    state.SkipWithError("window not exposed");
    return;
  }
  field.edit.repaint();
  for (auto _ : state) {
    field.edit.repaint();
  }
}

// A cursor step in the middle of the text and the repaint that follows: back and forth (0),
// the same with Shift, selecting (1), or always to the right, scrolling at every step (2).
void BM_LongStepAndGrab(benchmark::State& state) {
  Long field;
  field.Set(Text(state.range(0), 0));
  field.edit.setCursorPosition(state.range(0) / 2);
  const int64_t kind = state.range(1);
  const Qt::KeyboardModifiers modifiers = kind == 1 ? Qt::ShiftModifier : Qt::NoModifier;
  bool right = true;
  for (auto _ : state) {
    QTest::keyClick(&field.edit, right ? Qt::Key_Right : Qt::Key_Left, modifiers);
    benchmark::DoNotOptimize(field.edit.grab());
    right = kind == 2 || !right;
  }
}

// Select all and copy: the clipboard shares the text.
void BM_LongSelectAllAndCopy(benchmark::State& state) {
  Long field;
  field.Set(Text(state.range(0), 0));
  for (auto _ : state) {
    QTest::keyClick(&field.edit, Qt::Key_Home);
    QTest::keyClick(&field.edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field.edit, Qt::Key_C, Qt::ControlModifier);
  }
}

// A double-click on a text without spaces looks for the ends of its one word: the whole text.
void BM_LongDoubleClick(benchmark::State& state) {
  Long field;
  field.Set(Text(state.range(0), 0));
  field.edit.setCursorPosition(state.range(0) / 2);
  for (auto _ : state) {
    QTest::mouseDClick(&field.edit, Qt::LeftButton, {}, QPoint(70, 10));
  }
}

void Lengths(benchmark::internal::Benchmark* benchmark, bool tenToTheEight,
             benchmark::TimeUnit unit = benchmark::kMillisecond) {
  for (const int64_t length : {int64_t{10}, int64_t{1000000}, int64_t{10000000}}) {
    benchmark->Arg(length);
  }
  if (tenToTheEight) {
    benchmark->Arg(100000000);
  }
  benchmark->Unit(unit)->UseRealTime();
}

void Register(bool stockAtTenToTheEight) {
  Lengths(benchmark::RegisterBenchmark("BM_SetText/long", BM_SetText<Long>), true,
          benchmark::kNanosecond);
  Lengths(benchmark::RegisterBenchmark("BM_SetText/stock", BM_SetText<Stock>),
          stockAtTenToTheEight);
  Lengths(benchmark::RegisterBenchmark("BM_Grab/long", BM_Grab<Long>), true,
          benchmark::kMicrosecond);
  Lengths(benchmark::RegisterBenchmark("BM_Grab/stock", BM_Grab<Stock>), stockAtTenToTheEight);
  Lengths(benchmark::RegisterBenchmark("BM_Repaint/long", BM_Repaint<Long>), true,
          benchmark::kMicrosecond);
  Lengths(benchmark::RegisterBenchmark("BM_Repaint/stock", BM_Repaint<Stock>),
          stockAtTenToTheEight);
  benchmark::RegisterBenchmark("BM_LongStepAndGrab", BM_LongStepAndGrab)
      ->ArgsProduct({{10, 1000000, 100000000}, {0, 1, 2}})
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_LongSelectAllAndCopy", BM_LongSelectAllAndCopy)
      ->Arg(100000000)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_LongDoubleClick", BM_LongDoubleClick)
      ->Arg(10)
      ->Arg(10000000)
      ->Arg(100000000)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  bool stockAtTenToTheEight = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stock_1e8") == 0) {
      stockAtTenToTheEight = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  benchmark::Initialize(&count, rest.data());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(count, rest.data());
  Register(stockAtTenToTheEight);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
