// A seeded monkey on the whole window: clicks on every control, Tab, Shift+Tab, Space, Enter,
// Esc, editing keys, typed and pasted texts (hostile ones among them), every message and error
// box closed as it opens. After every press the command's results are checked against what the
// fields and boxes held when it began, read by the tests' own model of the field syntax.
//
// K3YZ_MONKEY_EVENTS sets the number of events (default 100000), K3YZ_MONKEY_SEED the seed.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeySequence>
#include <QObject>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/char_sets.h"
#include "core/generate_command.h"
#include "core/memory_gauge.h"
#include "core/password_drawing.h"
#include "core/password_memory.h"
#include "tests/field_integer_model.h"
#include "tests/qt_test_support.h"
#include "tests/seeded_source.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"

namespace k3yz {
namespace {

using namespace Qt::Literals::StringLiterals;

// No memory to spare: every password long enough for the command to ask is refused.
class NoMemory : public MemoryGauge {
 public:
  std::uint64_t AvailableBytes() override {
    ++asked;
    return 0;
  }
  int asked = 0;
};

// Holds the window's repaints back, so that the dirty regions of several events are painted in
// one go: events come far faster than anyone could look, and painting each one on its own took
// most of the run. The controls still paint, in whatever state the events left them.
class RepaintHold : public QObject {
 public:
  explicit RepaintHold(QWidget* window) : window_(window) { window_->installEventFilter(this); }
  ~RepaintHold() override { Release(); }
  RepaintHold(const RepaintHold&) = delete;
  RepaintHold& operator=(const RepaintHold&) = delete;

  // Paints what the held events left dirty; holds the next ones again.
  void Release() {
    held_ = false;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    held_ = true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return held_ && watched == window_ && event->type() == QEvent::UpdateRequest;
  }

 private:
  QWidget* window_;
  bool held_ = true;
};

// Events between two repaints of the window.
constexpr std::uint64_t kEventsPerRepaint = 8;

// Lengths the monkey presses with stay below kCap, so that the test does not turn into a
// memory test; lengths from kRefused on (32 MB and more) are sure to be checked against the
// gauge and refused. Lengths in between are cut down before the press.
constexpr std::int32_t kCap = 100'000;
constexpr std::int32_t kRefused = 8'000'000;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

QString FromView(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// A field's text as the model reads it, apart from the program's parser.
std::optional<std::int32_t> Read(const QString& text) {
  return testing::FieldIntegerModel(std::u16string_view(
      reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

// What a press must do, worked out from the window as the press begins.
struct Expectation {
  std::optional<std::int32_t> length;  // nullopt: Edit1 rejected
  std::int32_t speed = 0, lifetime = 0;
  bool rejected = false;  // any of the three texts rejected
  bool any_box = false;
  bool refused = false;  // the memory check refuses the password
  QString edit1;
  QString edit5;
  std::size_t boxes_seen = 0;
};

class WindowMonkeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Values = WorkingValues{};
    SetRandomSource(&source_);
    SetMemoryGauge(&gauge_);
    TApplication::Instance()->CreateForm(Form1);
    Form1->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    boxes_ = {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3, Form1->CheckBox4,
              Form1->CheckBox5, Form1->CheckBox6, Form1->CheckBox7, Form1->CheckBox8};
    controls_ = Form1->Client()->findChildren<QWidget*>();
    ASSERT_EQ(controls_.size(), 22);

    // Every press, however it comes (click, Space, Enter, a typed CR), is checked as it ends.
    const Handler press = Form1->Button1->OnClick;
    Form1->Button1->OnClick = [this, press](QObject* sender) {
      CutDownLength();
      const Expectation expected = Expect();
      ++presses_;
      try {
        press(sender);
      } catch (const PasswordMemoryError& error) {
        CheckPress(expected, &error);
        throw;  // on to the error box
      } catch (...) {
        ADD_FAILURE() << "a press threw something else";
        throw;
      }
      CheckPress(expected, nullptr);
    };
  }

  void TearDown() override {
    delete Form1;
    Form1 = nullptr;
    SetRandomSource(nullptr);
    SetMemoryGauge(nullptr);
  }

  void CutDownLength() {
    const std::optional<std::int32_t> length = Read(Form1->Edit1->text());
    if (length && *length >= kCap && *length < kRefused) {
      Form1->Edit1->setText(QString::number(*length % kCap));
    }
  }

  Expectation Expect() const {
    Expectation e;
    // The reading stops at the first rejected text; the values after it stay 0.
    e.length = Read(Form1->Edit1->text());
    std::optional<std::int32_t> speed, lifetime;
    if (e.length) {
      speed = Read(Form1->Edit3->text());
    }
    if (speed) {
      lifetime = Read(Form1->Edit4->text());
    }
    e.rejected = !lifetime;
    e.speed = speed.value_or(0);
    e.lifetime = lifetime.value_or(0);
    for (const TCheckBox* box : boxes_) {
      e.any_box = e.any_box || box->isChecked();
    }
    const std::int32_t length = e.length.value_or(0);
    e.refused = e.any_box && length >= kRefused;
    e.edit1 = Form1->Edit1->text();
    e.edit5 = Form1->Edit5->text();
    e.boxes_seen = watcher_->seen().size();
    return e;
  }

  void CheckPress(const Expectation& e, const PasswordMemoryError* error) {
    const std::int32_t length = e.length.value_or(0);
    EXPECT_EQ(Values.PassLength, length);
    EXPECT_EQ(Values.GuessSpeed, e.speed);
    EXPECT_EQ(Values.PassLifetime, e.lifetime);
    CheckSetChosen();

    // The messages of this press, in turn; the error box comes after it.
    std::vector<QString> expected;
    if (e.rejected) {
      expected.push_back(FromView(kInputMessage));
    }
    if (!e.any_box) {
      expected.push_back(FromView(kAlphabetMessage));
    }
    std::vector<QString> seen;
    for (std::size_t i = e.boxes_seen; i < watcher_->seen().size(); ++i) {
      seen.push_back(watcher_->seen()[i].text);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Form1->Edit1->text(), e.rejected ? QString() : e.edit1);

    // The gauge is asked only for the long passwords, and then refuses.
    EXPECT_EQ(error != nullptr, e.refused);
    refusals_ += error != nullptr ? 1 : 0;
    EXPECT_EQ(gauge_.asked, refusals_);
    const QStringView password = Form1->Edit2->text();
    if (error != nullptr) {
      EXPECT_TRUE(QString::fromUtf8(error->what()).contains(QString::number(length)))
          << error->what();
      EXPECT_TRUE(password.isEmpty());
      EXPECT_TRUE(Values.Password.empty());
      EXPECT_EQ(Form1->Edit5->text(), e.edit5);
      return;
    }
    EXPECT_EQ(Form1->Edit5->text(), u"1E-7"_s);
    EXPECT_EQ(password.size(), e.any_box && length > 0 ? length : 0);
    drawn_ += password.isEmpty() ? 0u : 1u;
    longest_ = std::max(longest_, password.size());
    EXPECT_TRUE(password == FromView(Values.Password));
  }

  void CheckSetChosen() {
    for (int i = 1; i <= kSetCount; ++i) {
      ASSERT_EQ(Values.SetChosen[i], boxes_[static_cast<std::size_t>(i - 1)]->isChecked() ? 1 : 0)
          << "set " << i;
    }
  }

  // The widget that keys go to, as the platform would pick it.
  static QWidget* KeyTarget() {
    if (QWidget* focus = QApplication::focusWidget()) {
      return focus;
    }
    return Form1->focusWidget() != nullptr ? Form1->focusWidget() : Form1;
  }

  // One character as the keyboard gives it: control characters as their keys.
  static void TypeCharacter(QWidget* target, const QString& character) {
    Qt::Key key = Qt::Key_unknown;
    switch (character.front().unicode()) {
      case u'\t':
        key = Qt::Key_Tab;
        break;
      case u'\r':
      case u'\n':
        key = Qt::Key_Return;
        break;
      case u'\b':
        key = Qt::Key_Backspace;
        break;
      case 0x1B:
        key = Qt::Key_Escape;
        break;
      case u' ':
        key = Qt::Key_Space;
        break;
      default:
        if (character.front().unicode() >= u'0' && character.front().unicode() <= u'9') {
          key = static_cast<Qt::Key>(Qt::Key_0 + (character.front().unicode() - u'0'));
        }
        break;
    }
    QTest::sendKeyEvent(QTest::Click, target, key, character, Qt::NoModifier);
  }

  // Types `text` key by key into whatever has the focus (which a Tab or CR in it may move).
  static void Type(const QString& text) {
    for (qsizetype i = 0; i < text.size();) {
      const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      TypeCharacter(KeyTarget(), text.mid(i, n));
      i += n;
    }
  }

  QString Pick(std::span<const char16_t* const> texts) {
    return FromView(texts[Below(texts.size())]);
  }

  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  // A text for a field: numbers mostly, short and within the cap, then the hostile ones ("ба"
  // has the low bytes of "10").
  QString MakeText() {
    // clang-format off
    static constexpr const char16_t* kHostile[] = {
        u"2147483647", u"2147483648", u"-2147483648", u"-2147483649", u"99999999999999999999",
        u"$7FFFFFFF", u"$FFFFFFFF", u"0x80000000", u"0X1f", u"x10", u"$", u"0x", u"$G",
        u"+-1", u"--1", u"+", u"-", u" ", u"   12", u"12 ", u"\t5", u"1 2", u"1e3", u"1.5", u"1,5",
        u"0000000000000000000009", u"десять", u"１２", u"١٢", u"\U0001F600", u"\xD800", u"\xDC00x",
        u"\x0001", u"\x007F", u"\uFEFF12", u"\uFFFE12", u"\u00A07", u"а..я", u"ба",
        u"a\r", u"\r", u"\n", u"\x1B", u"\b\b", u"\t"};
    // clang-format on
    switch (Below(10)) {
      case 0:
      case 1:
      case 2:
        return QString::number(static_cast<int>(Below(40)));
      case 3:
        return QString::number(-static_cast<int>(Below(1000)));
      case 4:
        return QString::number(Below(OneIn(8) ? std::size_t{kCap} : 3000));
      case 5:
        return u"$"_s + QString::number(static_cast<int>(Below(0x1000)), 16);
      case 6: {
        QString text;
        const std::size_t length = 1 + Below(12);
        for (std::size_t i = 0; i < length; ++i) {
          text += QChar(static_cast<char16_t>(Below(OneIn(4) ? 0x10000 : 0x80)));
        }
        return text;
      }
      default:
        return Pick(kHostile);
    }
  }

  // A paste of some thousands to about 10^5 units: digits, or anything.
  QString MakeLongText() {
    QString text(static_cast<qsizetype>(1000 + Below(kCap)), Qt::Uninitialized);
    const bool digits = OneIn(2);
    for (QChar& c : text) {
      c = digits ? QChar(static_cast<char16_t>(u'0' + Below(10)))
                 : QChar(static_cast<char16_t>(0x20 + Below(0x500)));
    }
    return text;
  }

  QWidget* AnyControl() {
    return controls_[static_cast<qsizetype>(Below(static_cast<std::size_t>(controls_.size())))];
  }

  QPoint AnyPointIn(const QWidget* widget) {
    return QPoint(static_cast<int>(Below(static_cast<std::size_t>(widget->width()))),
                  static_cast<int>(Below(static_cast<std::size_t>(widget->height()))));
  }

  // One random event; returns what it was, for the log.
  QString Step() {
    switch (Below(23)) {
      case 20:
      case 21: {  // a number typed over an input field's text
        TEdit* field = std::array{Form1->Edit1, Form1->Edit3, Form1->Edit4}[Below(3)];
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        const QString text =
            OneIn(20) ? QString::number(kRefused + Below(std::size_t{2147483647 - kRefused} + 1))
                      : QString::number(Below(OneIn(4) ? std::size_t{kCap} : 100));
        Type(text);
        return u"type over "_s + field->objectName() + u": "_s + text;
      }
      case 22: {  // every box unticked
        for (TCheckBox* box : boxes_) {
          if (box->isChecked()) {
            QTest::mouseClick(box, Qt::LeftButton);
          }
        }
        return u"untick all"_s;
      }
      case 0:
      case 1:
      case 2:
      case 3: {
        QWidget* control = AnyControl();
        QTest::mouseClick(control, Qt::LeftButton, {}, AnyPointIn(control));
        return u"click "_s + control->objectName();
      }
      case 4: {  // the button or a box, more often than their share of the controls
        QWidget* control =
            OneIn(2) ? static_cast<QWidget*>(Form1->Button1) : boxes_[Below(boxes_.size())];
        QTest::mouseClick(control, Qt::LeftButton);
        return u"click "_s + control->objectName();
      }
      case 5:
      case 6:
        QTest::keyClick(KeyTarget(), Qt::Key_Tab);
        return u"Tab"_s;
      case 7:
        QTest::keyClick(KeyTarget(), Qt::Key_Tab, Qt::ShiftModifier);
        return u"Shift+Tab"_s;
      case 8:
        QTest::keyClick(KeyTarget(), Qt::Key_Space);
        return u"Space"_s;
      case 9:
        QTest::keyClick(KeyTarget(), OneIn(3) ? Qt::Key_Enter : Qt::Key_Return);
        return u"Enter"_s;
      case 10:
        QTest::keyClick(KeyTarget(), Qt::Key_Escape);
        return u"Esc"_s;
      case 11:
      case 12:
      case 13: {
        if (OneIn(2)) {
          QTest::keyClick(KeyTarget(), Qt::Key_A, Qt::ControlModifier);
        }
        const QString text = MakeText();
        Type(text);
        return u"type "_s + text.left(40);
      }
      case 14:
      case 15: {
        const QString text = OneIn(300) ? MakeLongText() : MakeText();
        QGuiApplication::clipboard()->setText(text);
        if (OneIn(2)) {
          QTest::keyClick(KeyTarget(), Qt::Key_A, Qt::ControlModifier);
        }
        QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
        return u"paste %1 units: "_s.arg(text.size()) + text.left(40);
      }
      case 16: {
        QWidget* field = OneIn(2) ? static_cast<QWidget*>(Form1->Edit2) : AnyControl();
        const QPoint from = AnyPointIn(field);
        QTest::mousePress(field, Qt::LeftButton, {}, from);
        QTest::mouseMove(field, AnyPointIn(field));
        QTest::mouseRelease(field, Qt::LeftButton, {}, AnyPointIn(field));
        if (OneIn(4)) {
          QTest::mouseDClick(field, Qt::LeftButton, {}, from);
        }
        return u"drag in "_s + field->objectName();
      }
      default: {
        static constexpr std::array<std::pair<Qt::Key, Qt::KeyboardModifiers>, 14> kKeys = {{
            {Qt::Key_Backspace, Qt::NoModifier},
            {Qt::Key_Delete, Qt::NoModifier},
            {Qt::Key_Home, Qt::NoModifier},
            {Qt::Key_End, Qt::NoModifier},
            {Qt::Key_Left, Qt::ShiftModifier},
            {Qt::Key_Right, Qt::ShiftModifier},
            {Qt::Key_Home, Qt::ShiftModifier},
            {Qt::Key_End, Qt::ShiftModifier},
            {Qt::Key_Left, Qt::NoModifier},
            {Qt::Key_C, Qt::ControlModifier},
            {Qt::Key_Insert, Qt::ControlModifier},
            {Qt::Key_X, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Up, Qt::NoModifier},
        }};
        const auto& [key, modifiers] = kKeys[Below(kKeys.size())];
        QTest::keyClick(KeyTarget(), key, modifiers);
        return u"key "_s + QKeySequence(QKeyCombination(modifiers, key)).toString();
      }
    }
  }

  std::mt19937_64 rng_{EnvNumber("K3YZ_MONKEY_SEED", 20240607)};
  testing::SeededSource source_{77};
  NoMemory gauge_;
  std::optional<testing::ModalWatcher> watcher_;
  std::array<TCheckBox*, kSetCount> boxes_{};
  QList<QWidget*> controls_;
  std::size_t presses_ = 0;
  std::size_t drawn_ = 0;
  qsizetype longest_ = 0;
  int refusals_ = 0;
};

TEST_F(WindowMonkeyTest, SurvivesRandomEventsAndEveryPressKeepsItsInvariants) {
  const std::uint64_t events = EnvNumber("K3YZ_MONKEY_EVENTS", 100'000);
  watcher_.emplace();
  RepaintHold repaints(Form1);
  std::deque<QString> log;
  for (std::uint64_t i = 0; i < events; ++i) {
    log.push_back(Step());
    if (log.size() > 12) {
      log.pop_front();
    }
    // The event loop's turn: the window's activation after a box, and now and then a repaint.
    QCoreApplication::processEvents();
    if (i % kEventsPerRepaint == kEventsPerRepaint - 1) {
      repaints.Release();
    }
    CheckSetChosen();
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (HasFailure()) {
      std::string last;
      for (const QString& step : log) {
        last += "\n  " + step.toStdString();
      }
      FAIL() << "after event " << i << " (seed " << EnvNumber("K3YZ_MONKEY_SEED", 20240607)
             << "), the last events:" << last;
    }
  }
  // The run reached every kind of press.
  std::size_t inputs = 0, alphabets = 0, errors = 0;
  for (const testing::SeenBox& box : watcher_->seen()) {
    inputs += box.text == FromView(kInputMessage) ? 1u : 0u;
    alphabets += box.text == FromView(kAlphabetMessage) ? 1u : 0u;
    errors += box.icon == QMessageBox::Critical ? 1u : 0u;
  }
  std::printf(
      "%llu events, %zu presses: %zu passwords drawn (the longest %lld), %zu input messages, "
      "%zu alphabet messages, %zu error boxes\n",
      static_cast<unsigned long long>(events), presses_, drawn_, static_cast<long long>(longest_),
      inputs, alphabets, errors);
  EXPECT_EQ(errors, static_cast<std::size_t>(refusals_));
  if (events >= 10'000) {
    EXPECT_GT(presses_, events / 100);
    EXPECT_GT(drawn_, presses_ / 10);
    EXPECT_GT(inputs, 0u);
    EXPECT_GT(alphabets, 0u);
    EXPECT_GT(errors, 0u);
  }
}

}  // namespace
}  // namespace k3yz
