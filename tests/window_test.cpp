/*
 * Drives the program's real window as a user, the clipboard, assistive tools and the system would,
 * then checks the fields, the message boxes and the global Values. A typical test ticks boxes and
 * fills fields by object name, presses Button1 and reads Edit2, Edit5 and Edit6; a ModalWatcher
 * set up before the press records the boxes that open during it. Form1, Values, the random source
 * and the memory gauge are process-wide, so the fixture builds a fresh form for each test and
 * takes these down in a fixed order. The table of the design serves the layout, caption and
 * accessibility tests alike.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "core/char_sets.h"
#include "core/decimal_separator.h"
#include "core/generate_command.h"
#include "core/memory_gauge.h"
#include "core/password_memory.h"
#include "tests/fixed_gauge.h"
#include "tests/memory_map.h"
#include "tests/qt_test_support.h"
#include "tests/random_doubles.h"
#include "tests/seeded_source.h"
#include "ui/Unit1.h"
#include "ui/long_text/long_text_accessible.h"
#include "ui/toolkit/application.h"

// glibc's newlocale keeps the search path it builds from LOCPATH (one small block per call):
// not ours to free, so LeakSanitizer is told to pass over it.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer calls this hook by its exact name and reads one rule per line: "leak:" and a
  // pattern matched against the functions on the allocation's stack.
  return "leak:__argz_add_sep\n";
}

namespace k3yz {
namespace {

using testing::FailingSource;
using testing::FixedGauge;

using namespace Qt::Literals::StringLiterals;
using ::testing::AnyOf;
using testing::Dismiss;
using testing::ModalWatcher;

// A box as the window shows it: `text` with `icon` and one "OK" button, default and escape,
// titled with the program's name and modal over the application.
void ExpectBox(const testing::SeenBox& box, QMessageBox::Icon icon,
               const ::testing::Matcher<const QString&>& text) {
  // A plain QString converts to an equality matcher, while a caller that knows just part of the
  // text passes a predicate through Truly.
  EXPECT_THAT(box.text, text);
  EXPECT_EQ(box.title, TApplication::Title());
  // The literal pins the title itself: comparing with Title() alone would also pass if the box and
  // Title() were wrong in the same way.
  EXPECT_EQ(box.title, u"window_test"_s);
  EXPECT_EQ(box.icon, icon);
  EXPECT_EQ(box.button_count, 1);
  EXPECT_EQ(box.button_text, u"OK"_s);
  EXPECT_TRUE(box.ok_is_default_and_escape);
  EXPECT_TRUE(box.application_modal);
}

// The program's start with the window shown as the event loop would show it, less the loop.
class WindowTest : public ::testing::Test {
 protected:
  // Order matters: Values is reset before the form exists, because creating the form stores the
  // character sets in it, and a later reset would wipe them. The random source is in place before
  // anything can draw from it.
  void SetUp() override {
    Values = WorkingValues{};
    SetRandomSource(&sequence_);
    TApplication::Instance()->CreateForm(Form1);
    Form1->Show();
    // Tests that read the focus widget or send keys need an active window. A fatal failure here
    // makes the framework skip the test's body but still run TearDown.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  }

  // The form goes first, while the source and the gauge it may use are still installed. Then the
  // global pointers are cleared: sequence_ dies with the fixture, and gauges are locals of the
  // tests that set them.
  void TearDown() override {
    delete Form1;
    Form1 = nullptr;
    SetRandomSource(nullptr);
    SetMemoryGauge(nullptr);
  }

  // Finds a descendant by object name and by type, so a control of the right name and the wrong
  // class counts as missing. A function that returns a value cannot use ASSERT, so a miss is
  // reported here and null is returned; a caller that goes on to use the pointer would crash.
  template <class Control>
  static Control* Find(const char* name) {
    auto* control = Form1->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // The stock fields; Edit2 is the long-text field, Form1->Edit2.
  static TEdit* Edit(const char* name) { return Find<TEdit>(name); }
  // Asks for a plain QWidget first, because the long-text field is no TEdit and Edit() would
  // report it missing. The result is a QString of its own, so it still holds the old text after
  // the next press.
  static QString Text(const char* edit) {
    if (const auto* field = qobject_cast<const TLongEdit*>(Find<QWidget>(edit))) {
      return field->text().toString();
    }
    return Edit(edit)->text();
  }
  static QString SelectedText(const char* edit) {
    if (const auto* field = qobject_cast<const TLongEdit*>(Find<QWidget>(edit))) {
      return field->selectedText();
    }
    return Edit(edit)->selectedText();
  }
  // The click goes through the mouse events, so it also moves the focus to the button, which some
  // tests rely on. It returns after the command and the boxes it opened are finished.
  static void Press() { QTest::mouseClick(Find<TButton>("Button1"), Qt::LeftButton); }
  // A click toggles: a second Tick of the same box unticks it, so a test that loops must look at
  // the box first.
  static void Tick(const char* box) { QTest::mouseClick(Find<TCheckBox>(box), Qt::LeftButton); }
  // Ticks `box` and presses for a password of `length` characters, which no box interrupts.
  static void PressForALongPassword(const char* box, qsizetype length) {
    // The watcher has to stand before the press, since an open box would hold Press() until
    // something dismissed it.
    ModalWatcher watcher;
    Tick(box);
    Edit("Edit1")->setText(QString::number(length));
    Press();
    // A fatal assertion leaves just this helper, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(watcher.seen().empty());
    ASSERT_EQ(Form1->Edit2->text().size(), length);
  }

  // The fixed seed makes a run repeatable: a failing test draws the same characters again.
  testing::SeededSource sequence_{20240601};
};

// One control as the design has it. `kind` is the class name with its namespace, as the
// meta-object reports it, and `bounds` is relative to the parent: Edit1 at {8, 16} in GroupBox2 at
// {8, 8} stands at 16, 24 in the client area.
struct ControlRow {
  const char* name;
  const char* kind;
  const char* parent;
  QRect bounds;
  const char16_t* text;
  bool read_only;
};

// The design, in the order of the screen; the window's own controls have the parent "Client".
const ControlRow kControls[] = {
    {"GroupBox2", "k3yz::TGroupBox", "Client", {8, 8, 169, 49}, u"Длина пароля", false},
    {"Edit1", "k3yz::TEdit", "GroupBox2", {8, 16, 153, 21}, u"10", false},
    {"GroupBox3", "k3yz::TGroupBox", "Client", {8, 56, 169, 49}, u"Скорость перебора", false},
    {"Edit3", "k3yz::TEdit", "GroupBox3", {8, 16, 153, 21}, u"11", false},
    {"GroupBox4", "k3yz::TGroupBox", "Client", {8, 104, 169, 49}, u"Срок действия пароля", false},
    {"Edit4", "k3yz::TEdit", "GroupBox4", {8, 16, 153, 21}, u"8640", false},
    {"GroupBox1", "k3yz::TGroupBox", "Client", {8, 152, 169, 89}, u"Алфавит пароля", false},
    {"CheckBox1", "k3yz::TCheckBox", "GroupBox1", {14, 16, 50, 17}, u"а..я", false},
    {"CheckBox2", "k3yz::TCheckBox", "GroupBox1", {14, 40, 50, 17}, u"А..Я", false},
    {"CheckBox3", "k3yz::TCheckBox", "GroupBox1", {14, 64, 50, 17}, u"а..Я", false},
    {"CheckBox4", "k3yz::TCheckBox", "GroupBox1", {70, 16, 50, 17}, u"a..z", false},
    {"CheckBox5", "k3yz::TCheckBox", "GroupBox1", {70, 40, 50, 17}, u"A..Z", false},
    {"CheckBox6", "k3yz::TCheckBox", "GroupBox1", {70, 64, 50, 17}, u"a..Z", false},
    {"CheckBox7", "k3yz::TCheckBox", "GroupBox1", {118, 16, 43, 17}, u"0..9", false},
    {"CheckBox8", "k3yz::TCheckBox", "GroupBox1", {118, 40, 43, 17}, u"!..{", false},
    {"Button1", "k3yz::TButton", "Client", {8, 248, 169, 25}, u"[generate]", false},
    {"GroupBox5", "k3yz::TGroupBox", "Client", {8, 280, 169, 49}, u"Сгенерированный пароль", false},
    {"Edit2", "k3yz::TLongEdit", "GroupBox5", {8, 17, 153, 21}, u"", true},
    {"GroupBox6",
     "k3yz::TGroupBox",
     "Client",
     {8, 328, 169, 49},
     u"Вероятность подбора пароля",
     false},
    {"Edit5", "k3yz::TEdit", "GroupBox6", {8, 16, 153, 21}, u"", false},
    {"GroupBox7", "k3yz::TGroupBox", "Client", {8, 376, 169, 49}, u"S", false},
    {"Edit6", "k3yz::TEdit", "GroupBox7", {8, 16, 153, 21}, u"", false},
};

// The text a control shows, whatever its class calls it. Check boxes are covered by
// QAbstractButton. The last cast is not checked for null, so a control that is neither a frame, a
// button nor a field must not be passed.
QString Caption(const QWidget* control) {
  if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
    return frame->title();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    return button->text();
  }
  if (const auto* field = qobject_cast<const TLongEdit*>(control)) {
    return field->text().toString();
  }
  return qobject_cast<const QLineEdit*>(control)->text();
}

// Compares the freshly started window with the table of the design, in both directions: the count
// rules out extra controls and the lookup by name rules out absent ones.
TEST_F(WindowTest, StartsAsDesigned) {
  EXPECT_EQ(Form1->windowTitle(), u"qu1x k3yz"_s);
  EXPECT_EQ(Form1->frameGeometry(), QRect(327, 94, 193, 478));
  EXPECT_EQ(Form1->windowState(), Qt::WindowNoState);
  EXPECT_TRUE(Form1->isVisible());
  const Qt::WindowFlags flags = Form1->windowFlags();
  EXPECT_TRUE(flags.testFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint));
  EXPECT_EQ(Form1->palette().color(Form1->Client()->backgroundRole()),
            Form1->palette().color(QPalette::Button));
  EXPECT_EQ(QApplication::focusWidget(), Form1->CheckBox1);

  // Every control, found by its name.
  const QList<QWidget*> all = Form1->Client()->findChildren<QWidget*>();
  // The search is recursive, so a helper widget created inside a control would raise the count
  // above the table's 22 rows and fail here.
  EXPECT_EQ(all.size(), std::ssize(kControls));
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    QWidget* control = Find<QWidget>(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->metaObject()->className(), row.kind);
    // Client carries its object name too, which lets a single comparison cover both the frames and
    // the controls inside them.
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    EXPECT_EQ(control->geometry(), row.bounds);
    EXPECT_EQ(Caption(control), QString::fromUtf16(row.text));
    EXPECT_EQ(control->font().pixelSize(), 11);
    EXPECT_EQ(control->font(), Form1->font());
    // The lines above check the size that was asked for; QFontInfo tells the size of the font
    // really used, which can differ when a font has no such size.
    EXPECT_EQ(QFontInfo(control->font()).pixelSize(), 11);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      EXPECT_EQ(edit->isReadOnly(), row.read_only);
      EXPECT_TRUE(edit->hasFrame());
      EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
      // 32767 is QLineEdit's own default limit, under which a longer paste would be cut without
      // notice; the field must have raised it.
      EXPECT_GT(edit->maxLength(), 32767);
      EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
    }
    if (auto* field = qobject_cast<TLongEdit*>(control)) {
      EXPECT_EQ(field->isReadOnly(), row.read_only);
      EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);
    }
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
      EXPECT_FALSE(box->isChecked());
      EXPECT_FALSE(box->isTristate());
      EXPECT_EQ(box->layoutDirection(), Qt::LeftToRight);
    }
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
      EXPECT_EQ(frame->focusPolicy(), Qt::NoFocus);
      EXPECT_FALSE(frame->isCheckable());
    }
  }

  // The members, in their order, are the controls of those names.
  const QWidget* const members[] = {
      Form1->GroupBox1, Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3, Form1->CheckBox4,
      Form1->CheckBox5, Form1->CheckBox6, Form1->CheckBox7, Form1->CheckBox8, Form1->GroupBox2,
      Form1->Edit1,     Form1->Button1,   Form1->GroupBox3, Form1->Edit3,     Form1->GroupBox4,
      Form1->Edit4,     Form1->GroupBox5, Form1->Edit2,     Form1->GroupBox6, Form1->Edit5,
      Form1->GroupBox7, Form1->Edit6};
  // These names follow the order of `members` entry for entry. The object names, not the pointers,
  // decide the comparison, so a member wired to a neighbouring control is caught.
  const char* const member_names[] = {
      "GroupBox1", "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
      "CheckBox6", "CheckBox7", "CheckBox8", "GroupBox2", "Edit1",     "Button1",
      "GroupBox3", "Edit3",     "GroupBox4", "Edit4",     "GroupBox5", "Edit2",
      "GroupBox6", "Edit5",     "GroupBox7", "Edit6"};
  for (std::size_t i = 0; i < std::size(members); ++i) {
    EXPECT_EQ(members[i]->objectName(), QString::fromLatin1(member_names[i]));
  }

  // FormCreate has run: no set chosen, the eight sets stored.
  for (int i = 1; i <= kSetCount; ++i) {
    // Both arrays are used from index 1 to kSetCount, so that index i belongs to CheckBox i.
    EXPECT_EQ(Values.SetChosen[i], 0);
    EXPECT_EQ(Values.CharSets[i], CharSetContent(i));
  }
}

// What assistive tools are told of each kind of control besides its name and state: a field is
// named by its frame's caption, the rest by their own, and a field is editable unless read-only.
struct AccessibleKind {
  // Expectations shared by the controls of one class; `kind` matches the `kind` of a ControlRow.
  const char* kind;
  QAccessible::Role role;
  bool checkable;
};

const AccessibleKind kAccessibleKinds[] = {
    {"k3yz::TGroupBox", QAccessible::Grouping, false},
    {"k3yz::TEdit", QAccessible::EditableText, false},
    {"k3yz::TLongEdit", QAccessible::EditableText, false},
    {"k3yz::TCheckBox", QAccessible::CheckBox, true},
    {"k3yz::TButton", QAccessible::Button, false},
};

// Null means that a control's class has no entry in the table above, which the caller takes as a
// failure.
const AccessibleKind* KindOf(const ControlRow& row) {
  for (const AccessibleKind& kind : kAccessibleKinds) {
    // One side is wrapped in a string_view so that the characters are compared; two bare char
    // pointers would compare addresses.
    if (std::string_view(kind.kind) == row.kind) {
      return &kind;
    }
  }
  return nullptr;
}

const ControlRow* RowOf(std::string_view name) {
  for (const ControlRow& row : kControls) {
    if (name == row.name) {
      return &row;
    }
  }
  return nullptr;
}

// The interface belongs to QAccessible's cache, so callers keep a plain pointer and must not
// delete it.
QAccessibleInterface* Accessible(const char* control) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(
      Form1->findChild<QWidget*>(QString::fromLatin1(control)));
  EXPECT_NE(face, nullptr) << control;
  return face;
}

// Walks the design's table once more, this time through the accessibility interfaces, and derives
// each expected answer from the control's row and its kind.
TEST_F(WindowTest, AssistiveToolsReadEveryControl) {
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    const AccessibleKind* kind = KindOf(row);
    ASSERT_NE(kind, nullptr);
    const bool field = kind->role == QAccessible::EditableText;
    // A field has no caption of its own, so the row of its parent supplies the name: for Edit1
    // that is GroupBox2's row. Other controls are looked up in their own row.
    const ControlRow* named_by = field ? RowOf(row.parent) : &row;
    ASSERT_NE(named_by, nullptr);
    QAccessibleInterface* face = Accessible(row.name);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->isValid());
    EXPECT_EQ(face->object(), Find<QWidget>(row.name));
    EXPECT_EQ(face->role(), kind->role);
    EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf16(named_by->text));
    const QAccessible::State state = face->state();
    const bool frame = kind->role == QAccessible::Grouping;
    // Edit2 is the one read-only row: it must report readOnly and not editable although its role
    // is EditableText like that of the other fields. Frames, boxes and the button report neither.
    EXPECT_EQ(bool(state.editable), field && !row.read_only);
    EXPECT_EQ(bool(state.readOnly), row.read_only);
    EXPECT_EQ(bool(state.checkable), kind->checkable);
    EXPECT_FALSE(state.checked);
    EXPECT_FALSE(state.passwordEdit);
    EXPECT_FALSE(state.disabled);
    EXPECT_EQ(bool(state.focusable), !frame);
    EXPECT_EQ(bool(state.focused), std::string(row.name) == "CheckBox1");
    if (field) {
      ASSERT_NE(face->textInterface(), nullptr);
      EXPECT_EQ(face->text(QAccessible::Value), Text(row.name));
      EXPECT_EQ(face->textInterface()->characterCount(), Text(row.name).size());
      EXPECT_EQ(bool(state.selectableText), true);
    }
    // The tree: a field's or box's parent is its frame's interface.
    const QAccessibleInterface* parent = face->parent();
    ASSERT_NE(parent, nullptr);
    // For a frame the widget's parent is the client area, so the same check covers both levels of
    // the tree.
    EXPECT_EQ(parent->object(), Find<QWidget>(row.name)->parentWidget());
  }
}

// Actions asked for through the interfaces must take the same path as the mouse: the box updates
// SetChosen and the button runs the command.
TEST_F(WindowTest, AssistiveToolsTickTheBoxesAndPressTheButton) {
  QAccessibleInterface* box = Accessible("CheckBox7");
  ASSERT_NE(box->actionInterface(), nullptr);
  box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(Form1->CheckBox7->isChecked());
  EXPECT_TRUE(box->state().checked);
  EXPECT_EQ(Values.SetChosen[7], 1);

  // The box was ticked before the watcher exists, so what it sees can come only from the press
  // below.
  ModalWatcher watcher;
  QAccessibleInterface* button = Accessible("Button1");
  ASSERT_NE(button->actionInterface(), nullptr);
  button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // The press is animated, as a click by Space is.
  EXPECT_TRUE(QTest::qWaitFor([] { return !Text("Edit5").isEmpty(); }));
  EXPECT_TRUE(watcher.seen().empty());
  // Ten characters, because Edit1 still holds the length it starts with.
  EXPECT_EQ(Text("Edit2").size(), 10);
  EXPECT_EQ(Accessible("Edit2")->textInterface()->text(0, 10), Text("Edit2"));
  EXPECT_EQ(Accessible("Edit5")->text(QAccessible::Value), u"1E-7"_s);

  Form1->Edit4->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(Accessible("Edit4")->state().focused);
  EXPECT_FALSE(Accessible("CheckBox1")->state().focused);
}

// The name is looked up at the time of the question, so a caption changed after the start shows at
// once, in the stock field and in the long-text field alike.
TEST_F(WindowTest, AFieldsNameFollowsItsFramesCaption) {
  Form1->GroupBox2->setTitle(u"Длина"_s);
  Form1->GroupBox5->setTitle(u"Пароль"_s);
  EXPECT_EQ(Accessible("Edit1")->text(QAccessible::Name), u"Длина"_s);
  EXPECT_EQ(Accessible("Edit2")->text(QAccessible::Name), u"Пароль"_s);
  EXPECT_EQ(Accessible("GroupBox2")->text(QAccessible::Name), u"Длина"_s);
  // A name given to the field itself comes first.
  Form1->Edit2->setAccessibleName(u"Свой"_s);
  EXPECT_EQ(Accessible("Edit2")->text(QAccessible::Name), u"Свой"_s);
}

// A password of a million characters must be readable without one answer carrying all of it. The
// test checks values, ranges, boundaries in both directions, the caret and the geometry against
// the field's own text.
TEST_F(WindowTest, AssistiveToolsReadALongPasswordBySlices) {
  constexpr qsizetype kLength = 1'000'000;
  ASSERT_NO_FATAL_FAILURE(PressForALongPassword("CheckBox7", kLength));
  // A view into the field's text, not a copy. It stays good because nothing below presses the
  // button or sets another text.
  const QStringView password = Form1->Edit2->text();
  QAccessibleInterface* face = Accessible("Edit2");
  QAccessibleTextInterface* text = face->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), kLength);
  // No answer holds more than a slice: the value is the first, a range is cut after one.
  constexpr int kSlice = int(kAccessibleSlice);
  EXPECT_EQ(face->text(QAccessible::Value), password.left(kSlice));
  EXPECT_EQ(text->text(0, int(kLength)), password.left(kSlice));
  // The end offset is exclusive, so this range holds ten characters; it starts far beyond the
  // first slice, which shows that the limit is on the length of an answer and not on its place.
  EXPECT_EQ(text->text(400'000, 400'010), password.mid(400'000, 10));
  int start = 0;
  int end = 0;
  EXPECT_EQ(text->textAtOffset(500'000, QAccessible::CharBoundary, &start, &end),
            password.mid(500'000, 1));
  EXPECT_EQ(start, 500'000);
  EXPECT_EQ(end, 500'001);
  // Digits only: the word and the line are the whole password, read slice by slice from its
  // start, each with its own offsets.
  EXPECT_EQ(text->textAtOffset(7, QAccessible::WordBoundary, &start, &end), password.left(kSlice));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, kSlice);
  // The offset lies five characters into the fourth slice, and the answer is that whole slice, not
  // one that starts at the offset.
  EXPECT_EQ(text->textAtOffset(3 * kSlice + 5, QAccessible::LineBoundary, &start, &end),
            password.mid(3 * kSlice, kSlice));
  EXPECT_EQ(start, 3 * kSlice);
  // `start` is both the offset asked about and an output. That works because the offset is passed
  // by value before the call writes through the pointer; the call then moves on by one slice.
  EXPECT_EQ(text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end),
            password.mid(4 * kSlice, kSlice));
  EXPECT_EQ(start, 4 * kSlice);
  // From the start of the fifth slice, one step back has to land on the fourth, so going after and
  // then before returns to the same place.
  EXPECT_EQ(text->textBeforeOffset(start, QAccessible::WordBoundary, &start, &end),
            password.mid(3 * kSlice, kSlice));
  EXPECT_EQ(start, 3 * kSlice);
  // The integer division rounds down to the start of the last slice. A slice of 300'000, say,
  // would give 900'000 and leave 100'000 characters in it.
  const qsizetype last = kLength / kSlice * kSlice;
  // An offset of -1 stands for the end of the text. The line there is the last slice, which ends
  // with the text and is not filled up.
  EXPECT_EQ(text->textAtOffset(-1, QAccessible::LineBoundary, &start, &end), password.mid(last));
  EXPECT_EQ(start, last);
  EXPECT_EQ(end, kLength);
  EXPECT_EQ(text->textBeforeOffset(-1, QAccessible::CharBoundary, &start, &end), password.right(1));
  EXPECT_EQ(start, kLength - 1);
  EXPECT_EQ(text->textAfterOffset(kLength - 2, QAccessible::CharBoundary, &start, &end),
            password.right(1));
  // Nothing follows the last slice, so the answer is an empty string and not the last slice again.
  EXPECT_EQ(text->textAfterOffset(last, QAccessible::LineBoundary, &start, &end), QString());

  // The caret and the selection are the field's, both ways.
  Form1->Edit4->setFocus(Qt::MouseFocusReason);
  // Focus that arrives by Tab selects the whole text, which gives the selection that the lines
  // below read back.
  QTest::keyClick(Form1->Edit4, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Form1->Edit2);
  EXPECT_EQ(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, kLength);
  EXPECT_EQ(text->cursorPosition(), kLength);
  // The end is exclusive here too: 999'990 to 999'995 selects five characters and leaves the caret
  // at 999'995.
  text->setSelection(0, 999'990, 999'995);
  EXPECT_EQ(Form1->Edit2->selectedText(), password.mid(999'990, 5));
  EXPECT_EQ(text->cursorPosition(), 999'995);
  text->removeSelection(0);
  EXPECT_EQ(text->selectionCount(), 0);
  text->setCursorPosition(3);
  EXPECT_EQ(Form1->Edit2->cursorPosition(), 3);
  // The geometry checks ask for the third character, so the caret goes back to the start of the
  // text first.
  text->setCursorPosition(0);

  // Geometry of what is shown; nothing is laid out for a character far outside the view.
  Form1->Edit2->repaint();
  const QRect third = text->characterRect(2);
  ASSERT_FALSE(third.isNull());
  // Accessible rectangles are in screen coordinates, so the field's own rectangle is mapped to the
  // screen before the two are compared.
  const QRect field(Form1->Edit2->mapToGlobal(QPoint(0, 0)), Form1->Edit2->size());
  EXPECT_TRUE(field.contains(third));
  // The point and the rectangle must agree: the middle of the third character's rectangle leads
  // back to offset 2, and a point outside the field leads to -1.
  EXPECT_EQ(text->offsetAtPoint(third.center()), 2);
  EXPECT_EQ(text->offsetAtPoint(field.bottomRight() + QPoint(5, 5)), -1);
  EXPECT_TRUE(text->characterRect(900'000).isNull());
  text->scrollToSubstring(900'000, 900'001);
  EXPECT_EQ(Form1->Edit2->cursorPosition(), 0) << "scrolling moves no caret";
  // The same character had no rectangle two steps earlier. Scrolling brought it into the view, so
  // now it has one.
  EXPECT_FALSE(text->characterRect(900'000).isNull());
}

// The installed fonts differ between machines, so the test accepts several families but insists on
// their order of preference where the font database can tell: MS Sans Serif first, then Liberation
// Sans.
TEST_F(WindowTest, TheFontIsTheDesignsOrAStandIn) {
  const QFontInfo used(Form1->font());
  const QString system = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
  EXPECT_THAT(used.family(), AnyOf(u"MS Sans Serif"_s, u"Liberation Sans"_s, u"Arimo"_s, system));
  if (QFontDatabase::hasFamily(u"MS Sans Serif"_s)) {
    EXPECT_EQ(used.family(), u"MS Sans Serif"_s);
  } else if (QFontDatabase::hasFamily(u"Liberation Sans"_s)) {
    EXPECT_EQ(used.family(), u"Liberation Sans"_s);
  }
  EXPECT_EQ(used.pixelSize(), 11);
  EXPECT_FALSE(used.bold());
  EXPECT_FALSE(used.italic());
  EXPECT_FALSE(used.underline());
}

TEST_F(WindowTest, CaptionsAreNotClipped) {
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    const QWidget* control = Find<QWidget>(row.name);
    const int text_width = control->fontMetrics().horizontalAdvance(Caption(control));
    if (qobject_cast<const QCheckBox*>(control) != nullptr) {
      // The caption's room is what the style leaves beside the box.
      QStyleOptionButton option;
      // Fills the option with the widget's state, rectangle and font, which the style needs to
      // work out the room beside the box.
      option.initFrom(control);
      option.text = Caption(control);
      const QRect room =
          control->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, control);
      EXPECT_LE(text_width, room.width());
      EXPECT_LE(control->fontMetrics().height(), room.height());
    } else if (qobject_cast<const QGroupBox*>(control) != nullptr) {
      // Room for the caption between the frame's sides, as the frame draws it.
      EXPECT_LE(text_width + 16, control->width());
    } else {
      EXPECT_LE(text_width + 8, control->width());
    }
    // The lowest controls with text, the check boxes, are 17 pixels high, so a line of at most 13
    // leaves four to spare.
    EXPECT_LE(control->fontMetrics().height(), 13);
  }
}

TEST_F(WindowTest, SmallerThanItsControlsTheWindowScrolls) {
  QAbstractScrollArea* scroll_area = Form1;
  // At the designed size the controls fit, so a bar that is visible later comes from the resize.
  EXPECT_FALSE(scroll_area->verticalScrollBar()->isVisible());
  // Too small both ways: the frames reach 8 + 169 = 177 across and the last one 376 + 49 = 425
  // down, so both bars are needed.
  Form1->resize(150, 300);
  QCoreApplication::processEvents();
  EXPECT_TRUE(scroll_area->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroll_area->verticalScrollBar()->isVisible());
}

// The boxes come before the fields, and Edit2 keeps its place although it is read-only. Frames are
// not in the cycle because they take no focus.
TEST_F(WindowTest, TabWalksTheCycleBothWays) {
  const char* const cycle[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                               "CheckBox6", "CheckBox7", "CheckBox8", "Edit1",     "Button1",
                               "Edit3",     "Edit4",     "Edit2",     "Edit5",     "Edit6"};
  constexpr std::size_t n = std::size(cycle);
  ASSERT_EQ(QApplication::focusWidget()->objectName(), u"CheckBox1"_s);
  // Runs one step past the last entry: at i = 15 the index 15 % 15 is 0, so the final Tab must
  // wrap from Edit6 to CheckBox1.
  for (std::size_t i = 1; i <= n; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(cycle[i % n])) << i;
  }
  // Starts on CheckBox1 again, so the first step back goes to Edit6, index 14. The index is
  // unsigned, so it is tested before the decrement takes effect and the loop ends at 0 without
  // wrapping.
  for (std::size_t i = n; i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(cycle[i])) << i;
  }
}

TEST_F(WindowTest, FieldsSelectAllWhenTabbedInto) {
  // These three fields start empty, and an empty selection would equal an empty text whether or
  // not anything was selected.
  Form1->Edit2->setText(u"password"_s);
  Edit("Edit5")->setText(u"1E-7"_s);
  Edit("Edit6")->setText(u"0"_s);
  // Each field with its neighbours in the tab cycle.
  const struct {
    const char* field;
    QWidget* before;
    QWidget* after;
  } rows[] = {
      {"Edit1", Form1->CheckBox8, Form1->Button1}, {"Edit3", Form1->Button1, Form1->Edit4},
      {"Edit4", Form1->Edit3, Form1->Edit2},       {"Edit2", Form1->Edit4, Form1->Edit5},
      {"Edit5", Form1->Edit2, Form1->Edit6},       {"Edit6", Form1->Edit5, Form1->CheckBox1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    // Focus given with the mouse reason leaves the selection alone, so just the Tab that follows
    // can select.
    row.before->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(row.before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(row.field));
    EXPECT_EQ(SelectedText(row.field), Text(row.field));
    row.after->setFocus(Qt::MouseFocusReason);
    // The selection must be gone once the field is left; otherwise the check after Shift+Tab would
    // pass on the old one.
    EXPECT_EQ(SelectedText(row.field), QString());
    QTest::keyClick(row.after, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(row.field));
    EXPECT_EQ(SelectedText(row.field), Text(row.field));
  }
}

TEST_F(WindowTest, SpaceAndEnterOnTheButtonRunTheCommand) {
  Tick("CheckBox7");
  // Key_Return is the main key and Key_Enter the one on the number pad; Qt reports them as
  // different keys.
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    // Each run would write the same text, so the field is emptied to show that this key ran the
    // command.
    Edit("Edit5")->clear();
    ModalWatcher watcher;
    Form1->Button1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Form1->Button1, key);
    EXPECT_EQ(Text("Edit5"), u"1E-7"_s) << key;
    EXPECT_EQ(Text("Edit2").size(), 10) << key;
    EXPECT_TRUE(watcher.seen().empty()) << key;
  }
}

// No key here may press the button or close the window. Edit5 tells whether the command ran,
// because a successful run and one with wrong input both write it.
TEST_F(WindowTest, EnterInAFieldAndEscRunNothing) {
  ModalWatcher watcher;
  for (const char* field : {"Edit1", "Edit3", "Edit4", "Edit2", "Edit5", "Edit6"}) {
    QWidget* control = Find<QWidget>(field);
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(control, Qt::Key_Escape);
  }
  QTest::keyClick(Form1->CheckBox1, Qt::Key_Escape);
  QTest::keyClick(Form1->Button1, Qt::Key_Escape);
  QTest::keyClick(Form1, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(watcher.seen().empty());
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_EQ(Text("Edit5"), QString());
  EXPECT_EQ(Text("Edit1"), u"10"_s);
}

// Checks all flags after every step, not just the flag of the box that was used, so a handler that
// writes to a neighbour's flag is caught at once.
TEST_F(WindowTest, TheBoxesKeepSetChosenEqualToThem) {
  const char* const boxes[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
                               "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8"};
  // Mouse, Space, and ticked then unticked again.
  const struct {
    int box;
    bool by_space;
  } steps[] = {{5, false}, {2, true}, {8, false}, {8, true},  {1, false}, {3, true},
               {4, false}, {6, true}, {7, false}, {2, false}, {1, true},  {7, true}};
  // The steps number the boxes from 1 as SetChosen does, hence the - 1 for the array. Boxes 1, 2,
  // 7 and 8 occur twice, so they are ticked and then unticked.
  for (const auto& step : steps) {
    TCheckBox* box = Find<TCheckBox>(boxes[step.box - 1]);
    if (step.by_space) {
      // The key needs the box to have the focus; a click takes it along by itself.
      box->setFocus(Qt::TabFocusReason);
      QTest::keyClick(box, Qt::Key_Space);
    } else {
      QTest::mouseClick(box, Qt::LeftButton);
    }
    for (int i = 1; i <= kSetCount; ++i) {
      EXPECT_EQ(Values.SetChosen[i], Find<TCheckBox>(boxes[i - 1])->isChecked() ? 1 : 0)
          << "after box " << step.box << ", flag " << i;
    }
  }
}

TEST_F(WindowTest, APressWithTheDefaultsAndTheDigits) {
  ModalWatcher watcher;
  Tick("CheckBox7");
  Press();
  EXPECT_TRUE(watcher.seen().empty());
  const QString password = Text("Edit2");
  ASSERT_EQ(password.size(), 10);
  for (const QChar c : password) {
    EXPECT_TRUE(c.isDigit()) << password.toStdString();
  }
  EXPECT_EQ(Text("Edit5"), u"1E-7"_s);
  // The product of speed and lifetime divided by the value in Edit5: 11 * 8640 = 95040, and 95040
  // / 1E-7 = 950400000000.
  EXPECT_EQ(Text("Edit6"), u"950400000000"_s);
  EXPECT_EQ(Values.PassLength, 10);
  EXPECT_EQ(Values.GuessSpeed, 11);
  EXPECT_EQ(Values.PassLifetime, 8640);
  EXPECT_EQ(Values.Password, password.toStdU16String());
  // The command moves no focus, so it stays where the click put it.
  EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);

  // The password can be selected and copied, not typed over.
  Form1->Edit2->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Form1->Edit2, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), password);
  // Typing and Backspace must both leave the read-only text as it is; the copy before them has
  // shown that the field still takes keys.
  QTest::keyClicks(Form1->Edit2, u"abc"_s);
  QTest::keyClick(Form1->Edit2, Qt::Key_Backspace);
  EXPECT_EQ(Text("Edit2"), password);

  // Text typed into the output fields is replaced by the next press.
  QTest::keyClicks(Form1->Edit5, u"typed"_s);
  QTest::keyClicks(Form1->Edit6, u"typed"_s);
  // Makes sure that the typing changed the field; without it the check after the press would prove
  // nothing.
  EXPECT_NE(Text("Edit5"), u"1E-7"_s);
  Press();
  EXPECT_EQ(Text("Edit5"), u"1E-7"_s);
  EXPECT_EQ(Text("Edit6"), u"950400000000"_s);
}

// Two mistakes at once: a length that is no number, and no alphabet chosen. The command reports
// both in one press, the input first, and still writes its outputs.
TEST_F(WindowTest, APressShowsBothMessagesInTurn) {
  Edit("Edit1")->setText(u"ten"_s);
  // The length field as each message finds it.
  ModalWatcher watcher({Dismiss::kEnter, Dismiss::kEscape}, [] { return Text("Edit1"); });
  Press();
  ASSERT_EQ(watcher.seen().size(), 2u);
  const QString texts[] = {
      QString::fromUtf16(kInputMessage.data(), std::ssize(kInputMessage)),
      QString::fromUtf16(kAlphabetMessage.data(), std::ssize(kAlphabetMessage))};
  // What Edit1 holds while each box is open: the first still sees the wrong text and the second an
  // empty field, so the command clears it between the two messages.
  const QString edit1_while_open[] = {u"ten"_s, QString()};
  for (std::size_t i = 0; i < 2; ++i) {
    const testing::SeenBox& box = watcher.seen()[i];
    SCOPED_TRACE(i);
    ExpectBox(box, QMessageBox::NoIcon, texts[i]);
    EXPECT_EQ(box.observed, edit1_while_open[i]);
  }
  EXPECT_TRUE(watcher.seen()[0].word_wrap);
  EXPECT_EQ(Text("Edit1"), QString());
  EXPECT_EQ(Text("Edit2"), QString());
  EXPECT_EQ(Text("Edit3"), u"11"_s);
  EXPECT_EQ(Text("Edit5"), u"1E-7"_s);
  EXPECT_EQ(Text("Edit6"), u"0"_s);
  // The boxes took the activation from the window, and the focus widget can be read reliably only
  // when the window has it back.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
}

// An exception from the random source must end as one error box and not tear down the event
// handling, and the next press with a working source must succeed.
TEST_F(WindowTest, AnErrorBoxLeavesTheWindowUsable) {
  FailingSource failing("getrandom failed");
  SetRandomSource(&failing);
  Tick("CheckBox7");
  // A marker the command would overwrite if it got as far as writing this field.
  Edit("Edit5")->setText(u"before"_s);
  {
    ModalWatcher watcher;
    Press();
    ASSERT_EQ(watcher.seen().size(), 1u);
    ExpectBox(watcher.seen()[0], QMessageBox::Critical, u"getrandom failed"_s);
  }
  // What the command wrote before the error stays; the rest is as the user left it.
  EXPECT_EQ(Text("Edit2"), QString());
  EXPECT_EQ(Text("Edit1"), u"10"_s);
  EXPECT_EQ(Text("Edit5"), u"before"_s);
  EXPECT_TRUE(Form1->CheckBox7->isChecked());
  EXPECT_TRUE(Form1->isVisible());

  // `failing` is replaced while it is still alive, and the rest of the test runs on the fixture's
  // source.
  SetRandomSource(&sequence_);
  ModalWatcher watcher;
  // Shows that the boxes' handlers work after the error too, not just the button.
  Tick("CheckBox1");
  EXPECT_EQ(Values.SetChosen[1], 1);
  Press();
  EXPECT_TRUE(watcher.seen().empty());
  EXPECT_EQ(Text("Edit2").size(), 10);
  EXPECT_EQ(Text("Edit5"), u"1E-7"_s);
}

// Tries the limit from both sides: exactly the bytes needed are enough and one byte fewer is
// refused. The third case takes the largest 32-bit length with 1 MiB available, so an overflow in
// the cost would show as a password drawn.
TEST_F(WindowTest, ALengthThatDoesNotFitIsRefusedBeforeTheDraw) {
  constexpr std::int64_t kLong = 5'000'000;  // 20 MB: long enough for the gauge to be asked
  const struct {
    std::int64_t length;
    std::uint64_t available;
    bool drawn;
  } cases[] = {
      // The field shares Password: what it needs beyond it, no copy.
      {kLong, PasswordCost(kLong, TLongEdit::sharedTextBytesPerCharacter()), true},
      {kLong, PasswordCost(kLong, TLongEdit::sharedTextBytesPerCharacter()) - 1, false},
      {2147483647, 1u << 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // The gauge lives for one round. The next round installs its own, and TearDown clears the
    // pointer after the last.
    FixedGauge gauge(c.available);
    SetMemoryGauge(&gauge);
    // The box keeps its state from round to round, and a second click would untick it and bring up
    // the alphabet message instead.
    if (!Form1->CheckBox7->isChecked()) {
      Tick("CheckBox7");
    }
    Edit("Edit1")->setText(QString::number(c.length));
    Edit("Edit5")->setText(u"before"_s);
    {
      ModalWatcher watcher;
      Press();
      // Asked once per press, so that the answer that was checked is the one acted on.
      EXPECT_EQ(gauge.asked, 1);
      if (c.drawn) {
        EXPECT_TRUE(watcher.seen().empty());
        EXPECT_EQ(Text("Edit2").size(), c.length);
        EXPECT_EQ(Text("Edit5"), u"1E-7"_s);
        // A password that was drawn has nothing more to check; what follows in the loop is about a
        // refusal.
        continue;
      }
      ASSERT_EQ(watcher.seen().size(), 1u);
      const QString start =
          u"Недостаточно памяти для пароля длиной "_s + QString::number(c.length) + u" символов"_s;
      SCOPED_TRACE(watcher.seen()[0].text.toStdString());
      // Only the start is fixed here, since the rest of the message is not this test's concern.
      ExpectBox(watcher.seen()[0], QMessageBox::Critical,
                ::testing::Truly([&](const QString& text) { return text.startsWith(start); }));
    }
    // Nothing drawn, nothing half-shown; the rest as the user left it.
    EXPECT_EQ(Text("Edit2"), QString());
    // The first case left five million characters in Password and in Edit2, so in the second one a
    // refused press has to clear the old password as well.
    EXPECT_TRUE(Values.Password.empty());
    EXPECT_EQ(Text("Edit1"), QString::number(c.length));
    EXPECT_EQ(Text("Edit5"), u"before"_s);

    // The window goes on: a short password is drawn without asking the gauge.
    ModalWatcher watcher;
    Edit("Edit1")->setText(u"12"_s);
    Press();
    EXPECT_TRUE(watcher.seen().empty());
    // Still one from the refused press: a length of 12 is too short for the question.
    EXPECT_EQ(gauge.asked, 1);
    EXPECT_EQ(Text("Edit2").size(), 12);
    EXPECT_EQ(Text("Edit5"), u"1E-7"_s);
  }
}

// Follows the characters of one password through their owners: Password holds them, the field and
// the clipboard refer to them, and they are wiped once the last of these lets go.
TEST_F(WindowTest, ALongPasswordIsShownFromItsStartAndCopiedWhole) {
  constexpr qsizetype kLength = 1'000'000;
  ASSERT_NO_FATAL_FAILURE(PressForALongPassword("CheckBox8", kLength));
  const QStringView password = Form1->Edit2->text();
  EXPECT_EQ(Values.Password, std::u16string_view(password.utf16(), kLength));
  // The field shows Password's own characters: the password is in memory once.
  EXPECT_EQ(static_cast<const void*>(password.utf16()),
            static_cast<const void*>(Values.Password.data()));

  Form1->Edit2->repaint();
  EXPECT_EQ(Form1->Edit2->visibleStart(), 0);
  EXPECT_GT(Form1->Edit2->visibleText().size(), 5);
  // The view starts at the first character although the text is far wider than the field.
  EXPECT_TRUE(password.startsWith(Form1->Edit2->visibleText()));

  Form1->Edit4->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(Form1->Edit4, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Form1->Edit2);
  QTest::keyClick(Form1->Edit2, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), password);

  // The next press wipes Password, not what the clipboard holds of it; the pages are wiped when
  // the clipboard lets them go too (kept for reuse, they read as zeros until then).
  const std::u16string copied(password.utf16(), static_cast<std::size_t>(kLength));
  // Taken before the next press, which replaces Password. From then on it is an address to look
  // up, not to read, until the mapping has been checked.
  const char16_t* const pages = Values.Password.data();
  Edit("Edit1")->setText(u"12"_s);
  Press();
  EXPECT_EQ(Text("Edit2").size(), 12);
  // A plain comparison instead of EXPECT_EQ, which would print both texts of a million characters
  // on failure.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().toStdU16String() == copied);
  QGuiApplication::clipboard()->clear();
  // The pages may have been given back to the system, where reading them would crash. They are
  // inspected only if the address is still mapped.
  if (testing::MappingAt(pages).has_value()) {
    EXPECT_TRUE(std::all_of(pages, pages + kLength, [](char16_t c) { return c == 0; }));
  }
}

// A copy that could not be pasted anywhere is refused in the error box, in Russian like every
// message of the window; the clipboard keeps what it had and the window goes on.
TEST_F(WindowTest, ACopyThatDoesNotFitShowsTheErrorBoxAndTheWindowGoesOn) {
  constexpr qsizetype kLength = 20'000'000;  // 20 MB as UTF-8: the gauge is asked
  FixedGauge little(1u << 20);
  // The field's own gauge, apart from the one the drawing asks through SetMemoryGauge. The
  // password is therefore drawn, and the copy alone is refused.
  Form1->Edit2->setMemoryGauge(&little);
  QGuiApplication::clipboard()->setText(u"before"_s);
  Tick("CheckBox7");
  Edit("Edit1")->setText(QString::number(kLength));
  Press();
  ASSERT_EQ(Form1->Edit2->text().size(), kLength);
  {
    ModalWatcher watcher;
    Form1->Edit2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Form1->Edit2, Qt::Key_C, Qt::ControlModifier);
    // Runs the event loop for a moment, so that a box opened after the key has been handled is
    // seen too.
    QTest::qWait(50);
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.seen()[0].title, u"window_test"_s);
    // The numbers in the text: 20'000'000 bytes are about 19.07 MiB, given as 20, against the 1
    // MiB that the gauge reports.
    EXPECT_EQ(watcher.seen()[0].text,
              u"Недостаточно памяти, чтобы скопировать текст длиной 20000000 символов: нужно 20 "
              u"МиБ, доступно 1 МиБ."_s);
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
  ModalWatcher watcher;
  Edit("Edit1")->setText(u"12"_s);
  Press();
  EXPECT_TRUE(watcher.seen().empty());
  EXPECT_EQ(Text("Edit2").size(), 12);
  Form1->Edit2->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Form1->Edit2, Qt::Key_C, Qt::ControlModifier);
  // The short text is copied although the gauge with little memory is still installed.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Text("Edit2"));
  // `little` ends with this test, but the field lives until TearDown, so it must let go of the
  // gauge first.
  Form1->Edit2->setMemoryGauge(nullptr);
}

TEST_F(WindowTest, ThePasswordFieldLooksLikeAReadOnlyEdit) {
  Tick("CheckBox4");
  Press();
  ASSERT_EQ(Text("Edit2").size(), 10);
  // A field with the focus is drawn differently, and the stock one never has it. The press has
  // moved the focus to the button.
  ASSERT_NE(QApplication::focusWidget(), Form1->Edit2);
  // A stock read-only field with the same text at the same place, over the real one.
  TEdit stock(Form1->GroupBox5, {"Stock", {8, 17, 153, 21}, 1}, Text("Edit2"));
  stock.setReadOnly(true);
  // Setting a text leaves the caret at its end, which could scroll a stock field; the long-text
  // field shows its start.
  stock.setCursorPosition(0);
  const QImage ours = Form1->Edit2->grab().toImage();
  const QImage theirs = stock.grab().toImage();
  // Both pictures are brought to one format, so that the comparison is about the pixels and not
  // about how they are stored.
  EXPECT_EQ(ours.convertToFormat(QImage::Format_RGB32),
            theirs.convertToFormat(QImage::Format_RGB32));
}

// The design has no default button: ours looks like a stock button that is not the default,
// and unlike one that is (the style draws it with another frame).
TEST_F(WindowTest, TheButtonLooksLikeAStockButtonThatIsNotTheDefault) {
  ASSERT_NE(QApplication::focusWidget(), Form1->Button1);
  // A local with a parent: it is destroyed at the end of the test and leaves the parent's list of
  // children, so the later deletion of the form does not touch it.
  QPushButton stock(Form1->Button1->text(), Form1->Client());
  stock.setFont(Form1->Button1->font());
  stock.setGeometry(Form1->Button1->geometry());
  const auto picture = [](QWidget* button) {
    return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_EQ(picture(Form1->Button1), picture(&stock));
  stock.setDefault(true);
  // The check the other way round: it shows that the style does draw a default button differently,
  // without which the equality above would say little.
  EXPECT_NE(picture(Form1->Button1), picture(&stock));
}

// A million nines is a number far out of range, while 999'999 zeros and an 8 is just as long and
// means 8. The value decides, not the number of digits.
TEST_F(WindowTest, PastedMegabyteTextsAreReadAndRejected) {
  const QString nines(1'000'000, u'9');
  const QString zeros_then_eight = QString(999'999, u'0') + u'8';
  const struct {
    const char* field;
    // A reference, so the table holds no further copies of these long texts; the strings above
    // must outlive it, which they do.
    const QString& text;
    bool rejected;
  } cases[] = {
      {"Edit1", nines, true},
      {"Edit3", nines, true},
      {"Edit4", nines, true},
      {"Edit1", zeros_then_eight, false},
  };
  Tick("CheckBox7");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // All three inputs are made good again, so the field under test is the one that can be
    // rejected.
    for (const char* field : {"Edit1", "Edit3", "Edit4"}) {
      Edit(field)->setText(u"10"_s);
    }
    TEdit* edit = Edit(c.field);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();  // so that the paste replaces the old text
    QGuiApplication::clipboard()->setText(c.text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(edit->text().size(), 1'000'000);  // no length limit

    ModalWatcher watcher;
    Press();
    if (c.rejected) {
      // One box and not two, because the digits are ticked and the alphabet is in order.
      ASSERT_EQ(watcher.seen().size(), 1u);
      ExpectBox(watcher.seen()[0], QMessageBox::NoIcon,
                QString::fromUtf16(kInputMessage.data(), std::ssize(kInputMessage)));
      // Edit1 is emptied whichever field was wrong: in the rounds for Edit3 and Edit4 it held a
      // good 10.
      EXPECT_EQ(Text("Edit1"), QString());
      EXPECT_EQ(Text("Edit6"), u"0"_s);
    } else {
      EXPECT_TRUE(watcher.seen().empty());
      EXPECT_EQ(Values.PassLength, 8);
      EXPECT_EQ(Text("Edit2").size(), 8);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The frames' lines, the boxes' hit areas, the window for assistive tools and the taskbar.

TEST_F(WindowTest, EveryFramesLineRunsAboveItsControlsWithTheCaptionOnIt) {
  const QList<TGroupBox*> frames = Form1->Client()->findChildren<TGroupBox*>();
  ASSERT_EQ(frames.size(), 7);
  for (TGroupBox* frame : frames) {
    SCOPED_TRACE(frame->objectName().toStdString());
    const QRect line = frame->LineRect();
    const QRect caption = frame->CaptionRect();
    EXPECT_EQ(caption.topLeft(), QPoint(8, 0));
    // The caption sits on the line, so the line runs through its height and not along its edge.
    EXPECT_TRUE(line.top() > caption.top() && line.top() < caption.bottom());
    const QList<QWidget*> controls = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(controls.isEmpty());
    for (const QWidget* control : controls) {
      // Below both rows of the line (dark, then light) and inside its sides.
      EXPECT_LT(line.top() + 1, control->geometry().top()) << control->objectName().toStdString();
      // The line is two pixels wide on each side, so the room for controls is the rectangle less
      // two pixels all round.
      EXPECT_TRUE(line.adjusted(2, 2, -2, -2).contains(control->geometry()))
          << control->objectName().toStdString();
    }
    // The line is drawn there: the window's colour above it, the line's on it.
    const QImage picture = frame->grab().toImage();
    // Column 3 is left of the caption, which starts at 8, so its letters cannot disturb the
    // samples. The row above the line and the third row below its top must share the window's
    // colour.
    EXPECT_NE(picture.pixel(3, line.top()), picture.pixel(3, line.top() - 1));
    EXPECT_EQ(picture.pixel(3, line.top() - 1), picture.pixel(3, line.top() + 3));
  }
  // The password field still stands a pixel lower in its frame than the other fields.
  EXPECT_EQ(Form1->Edit2->y() - Form1->GroupBox5->LineRect().top(),
            Form1->Edit1->y() - Form1->GroupBox2->LineRect().top() + 1);
}

TEST_F(WindowTest, EveryPointOfABoxTicksItAndNoPointBesideTheBoxesDoes) {
  // A click at every point of the alphabet's frame, as the window system delivers it: the box
  // whose designed rectangle holds the point toggles, no other. Where two rectangles overlap
  // (the columns of "a..z" and "0..9" share two pixels) the later box, on top, takes the click.
  const TCheckBox* const boxes[] = {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3,
                                    Form1->CheckBox4, Form1->CheckBox5, Form1->CheckBox6,
                                    Form1->CheckBox7, Form1->CheckBox8};
  const QRect frame = Form1->GroupBox1->geometry();
  int toggles = 0;
  for (int y = frame.top(); y <= frame.bottom(); ++y) {
    for (int x = frame.left(); x <= frame.right(); ++x) {
      const QPoint in_frame = QPoint(x, y) - frame.topLeft();
      int expected = -1;
      // Runs on after a hit, so the last box that holds the point wins. At 118, 20 both CheckBox4
      // (70 to 119) and CheckBox7 (118 to 160) match, and CheckBox7 is expected.
      for (int i = 0; i < kSetCount; ++i) {
        if (DesignBounds(boxes[i]).contains(in_frame)) {
          expected = i;
        }
      }
      bool before[kSetCount];
      for (int i = 0; i < kSetCount; ++i) {
        before[i] = boxes[i]->isChecked();
      }
      // Sent to the window and not to a box, so that Qt itself finds the widget under the point; a
      // click sent to a box would skip the very step being tested.
      QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        Form1->Client()->mapTo(Form1, QPoint(x, y)));
      for (int i = 0; i < kSetCount; ++i) {
        const bool toggled = boxes[i]->isChecked() != before[i];
        // Counted over all clicks so that the total can be compared with the boxes' area: 5100 +
        // 1462 - 68 = 6494 points. This guards against rectangles that shrink together with the
        // expectation.
        toggles += toggled ? 1 : 0;
        ASSERT_EQ(toggled, i == expected) << "box " << i + 1 << ", a click at " << in_frame.x()
                                          << "," << in_frame.y() << " in the frame";
        EXPECT_EQ(Values.SetChosen[i + 1], boxes[i]->isChecked() ? 1 : 0);
      }
    }
  }
  // Six rectangles of 50 x 17 and two of 43 x 17, less the two overlaps of 2 x 17.
  EXPECT_EQ(toggles, 6 * 50 * 17 + 2 * 43 * 17 - 2 * 2 * 17);
}

TEST_F(WindowTest, AssistiveToolsSeeTheWindowAsAFrameWithTheClientAreaUnderIt) {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Form1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), u"qu1x k3yz"_s);
  // Only the client area (the scroll area's viewport) while the controls fit.
  ASSERT_EQ(window->childCount(), 1);
  QAccessibleInterface* client = window->child(0);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->object(), Form1->Client());
  EXPECT_EQ(window->indexOfChild(client), 0);
  // Parent and child must name each other, or a tool that walks up the tree would arrive somewhere
  // else than one that walks down.
  EXPECT_EQ(client->parent(), window);
  for (const char* frame : {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4", "GroupBox5",
                            "GroupBox6", "GroupBox7"}) {
    EXPECT_EQ(Accessible(frame)->parent(), client) << frame;
  }
  // Made smaller than its controls, the window has its two scroll bars beside the client area.
  Form1->resize(150, 300);
  QCoreApplication::processEvents();
  ASSERT_EQ(window->childCount(), 3);
  for (int i = 0; i < window->childCount(); ++i) {
    // A round trip for each child: the index found for an interface must be the one it was fetched
    // with, also for the scroll bars.
    EXPECT_EQ(window->indexOfChild(window->child(i)), i);
  }
}

TEST_F(WindowTest, TheTaskbarShowsTheApplicationTitle) {
  // The window's two texts have different sources: the icon text is the application's title, and
  // the title bar shows the form's own caption.
  EXPECT_EQ(Form1->windowIconText(), TApplication::Title());
  EXPECT_EQ(Form1->windowIconText(), u"window_test"_s);
  EXPECT_EQ(Form1->windowTitle(), u"qu1x k3yz"_s);
}

// The separator comes from LC_ALL; LOCPATH points at a Russian locale built for the tests.
class LocaleChangeTest : public WindowTest {
 protected:
  // Set before the base class builds the form, so that any later load of a locale searches the
  // tests' directory.
  void SetUp() override {
    setenv("LOCPATH", K3YZ_TEST_LOCALES, 1);
    WindowTest::SetUp();
  }
  // Changing the variable is not enough, because the separator is kept from the last load. It is
  // loaded again here, so that the next test starts with the point.
  void TearDown() override {
    setenv("LC_ALL", "C.UTF-8", 1);
    LoadDecimalSeparator();
    WindowTest::TearDown();
  }
};

TEST_F(LocaleChangeTest, TheNextPressShowsTheNewSeparator) {
  // Locales may not be installed on the machine, and without this one the comma could not appear.
  // A skip in the body still runs TearDown.
  if (!QDir(qEnvironmentVariable("LOCPATH") + u"/ru_RU.UTF-8"_s).exists()) {
    GTEST_SKIP() << "no ru_RU.UTF-8 under LOCPATH (the locales package provides its source)";
  }
  ASSERT_EQ(std::string(std::getenv("LC_ALL")), "C.UTF-8");
  ModalWatcher watcher;
  Tick("CheckBox7");
  // Chosen so that the result has a fraction to show: 950400000 * 1 / 1E-7 = 9.504E15. The default
  // inputs give a whole number without a separator.
  Edit("Edit3")->setText(u"950400000"_s);
  Edit("Edit4")->setText(u"1"_s);
  Press();
  EXPECT_EQ(Text("Edit6"), u"9.504E15"_s);

  // Not before the system announces it.
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  Press();
  // The environment has changed, but the press still uses the separator loaded earlier.
  EXPECT_EQ(Text("Edit6"), u"9.504E15"_s);

  QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LocaleChange));
  // The posted event belongs to Qt's queue, which deletes it after delivery, and it has no effect
  // until the queue is run here.
  QCoreApplication::processEvents();
  EXPECT_EQ(Text("Edit6"), u"9.504E15"_s) << "texts already shown are not redrawn";
  Press();
  EXPECT_EQ(Text("Edit6"), u"9,504E15"_s);

  // A change of the desktop's settings reaches the window as a theme change.
  setenv("LC_ALL", "C.UTF-8", 1);
  QEvent theme_change(QEvent::ThemeChange);
  // sendEvent delivers at once and does not take ownership, so the event can be a local, unlike
  // the posted one above.
  QCoreApplication::sendEvent(Form1->windowHandle(), &theme_change);
  Press();
  EXPECT_EQ(Text("Edit6"), u"9.504E15"_s);
  EXPECT_TRUE(watcher.seen().empty());
}

}  // namespace
}  // namespace k3yz
