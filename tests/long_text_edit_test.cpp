// The read-only long-text field: what it holds, selects, copies and draws at any length, and that
// it looks and answers like a read-only QLineEdit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <climits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/secret_text.h"
#include "tests/long_text_sample.h"
#include "tests/memory_map.h"
#include "tests/qt_application_environment.h"
#include "ui/long_text/long_text_edit.h"
#include "ui/long_text/secret_mime_data.h"
#include "ui/long_text/text_runs.h"

namespace k3yz {
namespace {

[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new testing::QtApplicationEnvironment);

// The window's font and the fields' size.
QFont WindowFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  return font;
}
constexpr int kWidth = 153;
constexpr int kHeight = 21;

using k3yz::samples::MakeText;

template <typename Widget>
void Prepare(Widget& widget) {
  widget.setFont(WindowFont());
  widget.resize(kWidth, kHeight);
}

QImage Picture(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString ClipboardText() {
  return QGuiApplication::clipboard()->text();
}

void Key(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(&widget, key, modifiers);
}

// True if the key reached the field and the field kept it (it did not go on to the parent).
bool Accepted(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&widget, &press);
  return press.isAccepted();
}

// The texts of a menu's actions, separators left out, and each one's enabled state.
using MenuItems = std::vector<std::pair<QString, bool>>;
MenuItems ItemsOf(const QMenu& menu) {
  MenuItems items;
  for (const QAction* action : menu.actions()) {
    if (!action->isSeparator()) {
      items.emplace_back(action->text(), action->isEnabled());
    }
  }
  return items;
}

QAction* ItemNamed(const QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() == text) {
      return action;
    }
  }
  return nullptr;
}

// A read-only QLineEdit's items, as Qt's own menu words them with no translation loaded.
const QString kCopy = QStringLiteral("&Copy\tCtrl+C");
const QString kSelectAll = QStringLiteral("Select All\tCtrl+A");

// Checks what the last paint drew: a piece of the text that holds the cursor.
void ExpectVisibleAroundCursor(const TLongTextEdit& edit) {
  const QString visible = edit.visibleText();
  ASSERT_FALSE(visible.isEmpty());
  EXPECT_EQ(visible, edit.text().mid(edit.visibleStart(), visible.size()));
  EXPECT_LE(edit.visibleStart(), edit.firstVisible());
  EXPECT_LE(edit.firstVisible(), edit.cursorPosition());
  EXPECT_LE(edit.cursorPosition(), edit.visibleStart() + visible.size());
}

// ---------------------------------------------------------------------------------------------
// The look: the same pictures and sizes as a read-only QLineEdit.

TEST(LongTextEditLook, SizeHintsAndPoliciesAreThoseOfALineEdit) {
  QLineEdit line;
  TLongTextEdit edit;
  line.setFont(WindowFont());
  edit.setFont(WindowFont());
  EXPECT_EQ(edit.sizeHint(), line.sizeHint());
  EXPECT_EQ(edit.minimumSizeHint(), line.minimumSizeHint());
  EXPECT_EQ(edit.sizePolicy(), line.sizePolicy());
  EXPECT_EQ(edit.focusPolicy(), line.focusPolicy());
  EXPECT_EQ(edit.backgroundRole(), line.backgroundRole());
}

// A step applied to both widgets; both are painted after each, since QLineEdit scrolls while
// it paints.
struct Step {
  enum Kind { kCursor, kSelection, kEnd } kind;
  qsizetype start = 0;
  qsizetype length = 0;
};

// Scrolled, the field lays out a slice whose left end sits on a whole pixel, while QLineEdit
// lays out the whole text: with fractional advances the glyphs then differ below a pixel. With
// whole-pixel advances (full hinting) the pictures must be the same.
enum class Hinting { kWindowFont, kFull };

struct LookCase {
  const char* name;
  QString text;
  std::vector<Step> steps;
  Hinting hinting = Hinting::kWindowFont;
};

void PrintTo(const LookCase& look, std::ostream* out) {
  *out << look.name;
}

class LongTextEditLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LongTextEditLookTest, PictureEqualsAReadOnlyLineEdit) {
  const LookCase& look = GetParam();
  QLineEdit line;
  line.setMaxLength(INT_MAX);
  line.setReadOnly(true);
  TLongTextEdit edit;
  Prepare(line);
  Prepare(edit);
  if (look.hinting == Hinting::kFull) {
    QFont font = WindowFont();
    font.setHintingPreference(QFont::PreferFullHinting);
    line.setFont(font);
    edit.setFont(font);
  }
  line.setText(look.text);
  line.setCursorPosition(0);
  edit.setText(look.text);
  EXPECT_EQ(Picture(edit), Picture(line));
  for (const Step& step : look.steps) {
    switch (step.kind) {
      case Step::kCursor:
        line.setCursorPosition(int(step.start));
        edit.setCursorPosition(step.start);
        break;
      case Step::kSelection:
        line.setSelection(int(step.start), int(step.length));
        edit.setSelection(step.start, step.length);
        break;
      case Step::kEnd:
        line.end(false);
        edit.setCursorPosition(edit.text().size());
        break;
    }
    EXPECT_EQ(Picture(edit), Picture(line)) << "after the step to " << step.start;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongTextEditLookTest,
    ::testing::Values(
        LookCase{"Empty", QString(), {}}, LookCase{"Digits", QStringLiteral("0123456789"), {}},
        LookCase{"Selection",
                 QStringLiteral("Пароль: абвАБВ xyz!{}"),
                 {{Step::kSelection, 3, 5}, {Step::kSelection, 12, -7}}},
        LookCase{"LongTextAtTheStart", MakeText(1000), {{Step::kSelection, 0, 5}}},
        LookCase{"ScrolledToTheEndAndBack",
                 MakeText(1000),
                 {{Step::kEnd}, {Step::kCursor, 500}, {Step::kCursor, 520}, {Step::kCursor, 0}},
                 Hinting::kFull},
        LookCase{"SelectionWhileScrolled",
                 MakeText(1000),
                 {{Step::kSelection, 990, 10}, {Step::kSelection, 600, -30}},
                 Hinting::kFull}),
    [](const ::testing::TestParamInfo<LookCase>& tested) {
      return std::string(tested.param.name);
    });

// ---------------------------------------------------------------------------------------------
// The text.

TEST(LongTextEditText, ShowsASecretWithoutCopyingIt) {
  TLongTextEdit edit;
  const QString sample = MakeText(100000);
  auto secret = std::make_shared<const SecretText>(
      std::u16string_view(reinterpret_cast<const char16_t*>(sample.constData()),
                          static_cast<std::size_t>(sample.size())));
  const char16_t* const units = secret->data();
  std::weak_ptr<const SecretText> held = secret;
  edit.setText(std::move(secret));
  EXPECT_EQ(edit.text().utf16(), units);
  EXPECT_EQ(edit.text(), sample);
  EXPECT_EQ(edit.cursorPosition(), 0);
  EXPECT_EQ(edit.firstVisible(), 0);

  // Replaced, the field's was the last hold on it: its pages are wiped and gone.
  edit.selectAll();
  edit.setText(QStringLiteral("abc"));
  EXPECT_TRUE(held.expired());
  EXPECT_FALSE(edit.hasSelectedText());
  EXPECT_EQ(edit.cursorPosition(), 0);
  edit.clear();
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_EQ(edit.selectionStart(), -1);
}

// A QString is copied into the field's own memory, left out of core dumps; the string given is
// wiped unless someone else still shares it.
TEST(LongTextEditText, KeepsAGivenStringInMemoryOfItsOwn) {
  TLongTextEdit edit;
  QString text = MakeText(5000);
  const QString shared = text;
  edit.setText(std::move(text));
  EXPECT_EQ(edit.text(), shared);
  EXPECT_NE(edit.text().constData(), shared.constData());
  EXPECT_EQ(shared, MakeText(5000)) << "a string someone else holds was wiped";
  const auto mapping = testing::MappingAt(edit.text().utf16());
  ASSERT_TRUE(mapping.has_value());
  EXPECT_TRUE(mapping->Has("dd"));
}

TEST(LongTextEditText, SelectionIsClampedToTheText) {
  TLongTextEdit edit;
  edit.setText(QStringLiteral("0123456789"));
  edit.setSelection(7, 100);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("789"));
  edit.setSelection(-5, 3);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("012"));
  edit.setSelection(4, -100);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("0123"));
  EXPECT_EQ(edit.cursorPosition(), 0);
  edit.setSelection(4, LLONG_MAX);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("456789"));
  edit.setCursorPosition(-1);
  EXPECT_EQ(edit.cursorPosition(), 0);
  edit.setCursorPosition(LLONG_MAX);
  EXPECT_EQ(edit.cursorPosition(), 10);
}

// ---------------------------------------------------------------------------------------------
// Keyboard, mouse and copy at lengths 10, 10^5 and 10^7.

class LongTextEditLengthTest : public ::testing::TestWithParam<qsizetype> {
 protected:
  void SetUp() override {
    Prepare(edit);
    edit.setText(MakeText(GetParam()));
    QGuiApplication::clipboard()->clear();
  }

  qsizetype size() const { return edit.text().size(); }

  TLongTextEdit edit;
};

TEST_P(LongTextEditLengthTest, KeyboardSelectsAndCopies) {
  const QString text = edit.text().toString();
  Key(edit, Qt::Key_End);
  EXPECT_EQ(edit.cursorPosition(), size());
  for (int i = 0; i < 3; ++i) {
    Key(edit, Qt::Key_Left, Qt::ShiftModifier);
  }
  EXPECT_EQ(edit.selectionStart(), size() - 3);
  EXPECT_EQ(edit.selectionLength(), 3);
  EXPECT_EQ(edit.selectedText(), text.right(3));
  Key(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), text.right(3));

  // A step without Shift lands on the near end of the selection.
  Key(edit, Qt::Key_Left);
  EXPECT_FALSE(edit.hasSelectedText());
  EXPECT_EQ(edit.cursorPosition(), size() - 3);

  Key(edit, Qt::Key_Home);
  Key(edit, Qt::Key_Right, Qt::ShiftModifier);
  Key(edit, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(edit.selectedText(), text.left(2));
  Key(edit, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), text.left(2));
  Key(edit, Qt::Key_Right);
  EXPECT_EQ(edit.cursorPosition(), 2);

  Key(edit, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(edit.selectionStart(), 2);
  EXPECT_EQ(edit.selectionLength(), size() - 2);
  Key(edit, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(edit.selectedText(), text.left(2));

  // All of it: the clipboard shares the field's one copy, marked as a secret.
  Key(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit.selectionStart(), 0);
  EXPECT_EQ(edit.selectionLength(), size());
  EXPECT_EQ(edit.cursorPosition(), size());
  Key(edit, Qt::Key_C, Qt::ControlModifier);
  const auto* data = qobject_cast<const SecretMimeData*>(QGuiApplication::clipboard()->mimeData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->secret()->data(), edit.text().utf16());
  EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
  const QString copied = ClipboardText();
  EXPECT_EQ(copied.size(), size());
  EXPECT_TRUE(copied == text);
}

TEST_P(LongTextEditLengthTest, MouseSelects) {
  const QString text = edit.text().toString();
  const int y = kHeight / 2;
  QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(40, y));
  const qsizetype a = edit.cursorPosition();
  EXPECT_GT(a, 0);
  EXPECT_FALSE(edit.hasSelectedText());
  QTest::mouseClick(&edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(120, y));
  const qsizetype b = edit.cursorPosition();
  EXPECT_GT(b, a);
  EXPECT_EQ(edit.selectionStart(), a);
  EXPECT_EQ(edit.selectedText(), text.mid(a, b - a));

  // A drag from the left to the middle selects what lies between.
  QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(20, y));
  const qsizetype pressed = edit.cursorPosition();
  QTest::mouseMove(&edit, QPoint(90, y));
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(90, y));
  EXPECT_EQ(edit.selectionStart(), pressed);
  EXPECT_GT(edit.selectionLength(), 0);

  // A text without spaces is one word: a double-click selects all of it.
  QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(60, y));
  EXPECT_EQ(edit.selectionLength(), size());

  // Scrolled to the end, a click lands among the last characters.
  if (size() > 100) {
    Key(edit, Qt::Key_End);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(kWidth - 30, y));
    EXPECT_LT(edit.cursorPosition(), size());
    EXPECT_GT(edit.cursorPosition(), size() - 20);
  }
}

// What a repaint draws at the start, the middle and the end: a piece of the text around the
// cursor, and the same picture as a field that holds only that neighbourhood.
TEST_P(LongTextEditLengthTest, RepaintDrawsTheNeighbourhoodOfTheCursor) {
  const QString text = edit.text().toString();
  constexpr qsizetype kReach = 200;
  for (const qsizetype position : {qsizetype{0}, size() / 2, size()}) {
    SCOPED_TRACE(position);
    edit.setCursorPosition(position);
    const QImage picture = Picture(edit);
    ExpectVisibleAroundCursor(edit);

    const qsizetype from = std::max<qsizetype>(0, position - kReach);
    TLongTextEdit near;
    Prepare(near);
    near.setText(text.mid(from, std::min(size(), position + kReach) - from));
    near.setCursorPosition(position - from);
    EXPECT_EQ(picture, Picture(near));
    EXPECT_EQ(near.visibleText(), edit.visibleText());

    TLongTextEdit empty;
    Prepare(empty);
    EXPECT_NE(picture, Picture(empty));
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongTextEditLengthTest,
                         ::testing::Values(qsizetype{10}, qsizetype{100000}, qsizetype{10000000}),
                         [](const ::testing::TestParamInfo<qsizetype>& tested) {
                           return "Length" + std::to_string(tested.param);
                         });

// ---------------------------------------------------------------------------------------------
// Scrolling.

// Over a seeded walk of cursor keys, every paint holds the cursor, and at the end of the text the
// last character is drawn.
TEST(LongTextEditScroll, EveryPaintHoldsTheCursor) {
  TLongTextEdit edit;
  Prepare(edit);
  // Wide and narrow letters and a surrogate pair, so that steps and widths differ.
  QString text = MakeText(100000);
  for (qsizetype i = 0; i < text.size(); i += 7) {
    text[i] = (i / 7) % 3 == 0 ? QChar(u'Ш') : QChar(u'i');
  }
  text.replace(50, 2, QStringLiteral("\U0001F600"));
  edit.setText(text);
  const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
      {Qt::Key_Left, Qt::NoModifier},    {Qt::Key_Right, Qt::NoModifier},
      {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier},
      {Qt::Key_Home, Qt::NoModifier},    {Qt::Key_End, Qt::NoModifier},
      {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_End, Qt::ShiftModifier},
  };
  std::mt19937 random(20240607);
  for (int i = 0; i < 3000; ++i) {
    // Mostly single steps, so that the walk scrolls through the neighbourhoods of both ends.
    const auto pick = random() % 100;
    const auto& key = pick < 45 ? keys[0] : pick < 90 ? keys[1] : keys[2 + pick % 6];
    Key(edit, key.first, key.second);
    Picture(edit);
    ExpectVisibleAroundCursor(edit);
    if (edit.cursorPosition() == edit.text().size()) {
      EXPECT_EQ(edit.visibleStart() + edit.visibleText().size(), edit.text().size());
    }
    if (::testing::Test::HasFailure()) {
      FAIL() << "at step " << i << ", cursor " << edit.cursorPosition();
    }
  }
}

TEST(LongTextEditScroll, DragBeyondTheRightEdgeScrolls) {
  TLongTextEdit edit;
  Prepare(edit);
  edit.setText(MakeText(100000));
  QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(10, kHeight / 2));
  const qsizetype pressed = edit.cursorPosition();
  qsizetype last = pressed;
  for (int i = 0; i < 50; ++i) {
    QTest::mouseMove(&edit, QPoint(kWidth + 5, kHeight / 2));
    EXPECT_GT(edit.cursorPosition(), last);
    last = edit.cursorPosition();
  }
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(kWidth + 5, kHeight / 2));
  EXPECT_GT(edit.firstVisible(), 0);
  EXPECT_EQ(edit.selectionStart(), pressed);
  EXPECT_EQ(edit.selectionLength(), last - pressed);
}

TEST(LongTextEditScroll, WideningAtTheEndShowsMoreOfTheText) {
  TLongTextEdit edit;
  Prepare(edit);
  edit.setText(MakeText(100000));
  Key(edit, Qt::Key_End);
  Picture(edit);
  const qsizetype narrow = edit.visibleStart();
  edit.resize(3 * kWidth, kHeight);
  Picture(edit);
  EXPECT_LT(edit.visibleStart(), narrow);
  EXPECT_EQ(edit.visibleStart() + edit.visibleText().size(), edit.text().size());
  edit.resize(20000, kHeight);
  Picture(edit);
  EXPECT_EQ(edit.visibleStart() + edit.visibleText().size(), edit.text().size());
  EXPECT_GT(edit.visibleText().size(), 1000);
}

// ---------------------------------------------------------------------------------------------
// Focus, read-only keys and the context menu.

// A window of a line edit, the field and another line edit, active, in Tab order.
class LongTextEditWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(edit);
    layout->addWidget(after);
    edit->setText(MakeText(100000));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QWidget window;
  QLineEdit* before = new QLineEdit(&window);
  TLongTextEdit* edit = new TLongTextEdit(&window);
  QLineEdit* after = new QLineEdit(&window);
};

TEST_F(LongTextEditWindowTest, FocusByTabSelectsAllAndTabMovesOn) {
  before->setFocus();
  Key(*before, Qt::Key_Tab);
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectionLength(), edit->text().size());

  Key(*edit, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  EXPECT_FALSE(edit->hasSelectedText());

  Key(*after, Qt::Key_Backtab);
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectionLength(), edit->text().size());
  Key(*edit, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(before->hasFocus());

  // The mouse places the cursor and selects nothing.
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(LongTextEditWindowTest, EditingKeysChangeNothing) {
  edit->setFocus();
  edit->setSelection(10, 5);
  QGuiApplication::clipboard()->setText(QStringLiteral("вставка"));
  const QString before_text = edit->text().toString();
  const QChar* units = edit->text().constData();

  QTest::keyClicks(edit, QStringLiteral("abc 1 "));
  Accepted(*edit, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("я"));
  const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> editing = {
      {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
      {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_Insert, Qt::ShiftModifier},
      {Qt::Key_X, Qt::ControlModifier},    {Qt::Key_Delete, Qt::ShiftModifier},
      {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Return, Qt::NoModifier},
      {Qt::Key_K, Qt::ControlModifier},    {Qt::Key_Backspace, Qt::ControlModifier},
  };
  for (const auto& [key, modifiers] : editing) {
    Key(*edit, key, modifiers);
  }
  EXPECT_EQ(edit->text().constData(), units);
  EXPECT_EQ(edit->text(), before_text);
  EXPECT_EQ(edit->selectionStart(), 10);
  EXPECT_EQ(edit->selectionLength(), 5);
  EXPECT_EQ(ClipboardText(), QStringLiteral("вставка"));  // Ctrl+X copied nothing either

  // Such keys go on to the parent; the field's own keys stop at it.
  EXPECT_FALSE(Accepted(*edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
  EXPECT_FALSE(Accepted(*edit, Qt::Key_Escape, Qt::NoModifier, QString()));
  EXPECT_TRUE(Accepted(*edit, Qt::Key_Left, Qt::NoModifier, QString()));
  EXPECT_TRUE(Accepted(*edit, Qt::Key_C, Qt::ControlModifier, QString()));
}

TEST_F(LongTextEditWindowTest, ContextMenuCopiesAndSelectsAll) {
  edit->setFocus();
  {
    const std::unique_ptr<QMenu> menu(edit->createContextMenu());
    EXPECT_EQ(ItemsOf(*menu), (MenuItems{{kCopy, false}, {kSelectAll, true}}));
    ItemNamed(*menu, kSelectAll)->trigger();
  }
  EXPECT_EQ(edit->selectionLength(), edit->text().size());
  {
    const std::unique_ptr<QMenu> menu(edit->createContextMenu());
    EXPECT_EQ(ItemsOf(*menu), (MenuItems{{kCopy, true}, {kSelectAll, false}}));
    ItemNamed(*menu, kCopy)->trigger();
  }
  EXPECT_EQ(ClipboardText(), edit->text());

  // A right click opens it as a popup; the selection survives the popup taking the focus.
  edit->setSelection(3, 4);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                          edit->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::sendEvent(edit, &event);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->parentWidget(), edit);
  ASSERT_NE(ItemNamed(*popup, kCopy), nullptr);
  ItemNamed(*popup, kCopy)->trigger();
  popup->close();
  EXPECT_EQ(ClipboardText(), edit->text().mid(3, 4));
  EXPECT_EQ(edit->selectionLength(), 4);
}

// ---------------------------------------------------------------------------------------------
// Characters and words.

TEST(LongTextEditCharacters, ASurrogatePairIsOneStep) {
  TLongTextEdit edit;
  Prepare(edit);
  edit.setText(QStringLiteral("a\U0001F600b"));
  std::vector<qsizetype> positions;
  for (int i = 0; i < 4; ++i) {
    Key(edit, Qt::Key_Right);
    positions.push_back(edit.cursorPosition());
  }
  for (int i = 0; i < 4; ++i) {
    Key(edit, Qt::Key_Left);
    positions.push_back(edit.cursorPosition());
  }
  EXPECT_EQ(positions, (std::vector<qsizetype>{1, 3, 4, 4, 3, 1, 0, 0}));
  edit.setCursorPosition(2);
  EXPECT_EQ(edit.cursorPosition(), 1);
  edit.setSelection(2, 1);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("\U0001F600"));
}

TEST(LongTextEditCharacters, DoubleClickSelectsTheWordUnderTheMouse) {
  TLongTextEdit edit;
  Prepare(edit);
  edit.setText(QStringLiteral("abc def   ghi"));
  Picture(edit);
  // The middle of each piece, found through the drawn picture's own geometry.
  const auto xOf = [&](qsizetype position) {
    for (int x = 0; x < kWidth; ++x) {
      QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(x, kHeight / 2));
      if (edit.cursorPosition() >= position) {
        return x;
      }
    }
    return kWidth;
  };
  const int insideDef = (xOf(4) + xOf(7)) / 2;
  const int insideSpaces = (xOf(8) + xOf(9)) / 2;
  QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(insideDef, kHeight / 2));
  EXPECT_EQ(edit.selectedText(), QStringLiteral("def"));
  QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(insideSpaces, kHeight / 2));
  EXPECT_EQ(edit.selectedText(), QStringLiteral("   "));
}

struct WordCase {
  QString text;
  qsizetype index;
  qsizetype start;
  qsizetype end;
};

TEST(TextRuns, WordAt) {
  // Words longer than the scan's blocks, with the space on either side of a block's edge.
  QString longWords(1000, u'x');
  longWords[700] = u' ';
  longWords[63] = QChar(0x3000);  // ideographic space
  QString noSpace(777, u'ж');
  noSpace[500] = QChar(0x2010);  // a hyphen in the range that may hold spaces, but is none
  const std::vector<WordCase> cases = {
      {QStringLiteral("abc def"), 0, 0, 3},
      {QStringLiteral("abc def"), 2, 0, 3},
      {QStringLiteral("abc def"), 3, 3, 4},
      {QStringLiteral("abc def"), 4, 4, 7},
      {QStringLiteral("a \t\u00a0 b"), 2, 1, 5},
      {QStringLiteral("a\u0001b"), 0, 0, 3},  // a control character is not a space
      {longWords, 0, 0, 63},
      {longWords, 64, 64, 700},
      {longWords, 699, 64, 700},
      {longWords, 701, 701, 1000},
      {longWords, 999, 701, 1000},
      {noSpace, 0, 0, 777},
      {noSpace, 776, 0, 777},
  };
  for (const WordCase& c : cases) {
    const TextRun run = WordAt(c.text, c.index);
    EXPECT_EQ(run.start, c.start) << c.text.left(20).toStdString() << " at " << c.index;
    EXPECT_EQ(run.end, c.end) << c.text.left(20).toStdString() << " at " << c.index;
  }
}

TEST(TextRuns, CharacterSteps) {
  const QString text = QStringLiteral("a\U0001F600b") + QChar(0xD800);  // and a lone high half
  EXPECT_EQ(NextCharacter(text, 0), 1);
  EXPECT_EQ(NextCharacter(text, 1), 3);
  EXPECT_EQ(NextCharacter(text, 3), 4);
  EXPECT_EQ(NextCharacter(text, 4), 5);
  EXPECT_EQ(PreviousCharacter(text, 5), 4);
  EXPECT_EQ(PreviousCharacter(text, 3), 1);
  EXPECT_EQ(PreviousCharacter(text, 1), 0);
  EXPECT_EQ(CharacterBoundary(text, 2), 1);
  EXPECT_EQ(CharacterBoundary(text, 3), 3);
  EXPECT_EQ(CharacterBoundary(text, 5), 5);
}

}  // namespace
}  // namespace k3yz
