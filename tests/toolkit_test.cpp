/*
 * Drives the Qt widgets, the message box and the application object as a user or the system would,
 * and checks what comes of it. A fixture builds a new small form for each of its tests; the form
 * stays hidden until the test shows it, so handlers and focus can be set first. Whatever opens a
 * modal box needs a watcher standing before the call, since the call comes back only after the
 * watcher has noted the box and dismissed it. Translators and environment variables belong to the
 * whole process, so they are put in place for one scope or one case and taken back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/qt_test_support.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/application_title.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/check_box.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/group_box.h"
#include "ui/toolkit/long_edit.h"
#include "ui/toolkit/modal_box.h"
#include "ui/toolkit/qt_translation.h"
#include "ui/toolkit/session_bus.h"

namespace k3yz {
namespace {

using testing::Dismiss;
using testing::ModalWatcher;

// A small form: a frame holding a field, then a button and a box on the window itself. They
// are created out of tab order on purpose.
struct SmallForm : TForm {
  // The last number in each brace is the tab position: frame 0 with its field, button 1, box 2,
  // second field 3, though the button is built first. The controls reach to x = 8 + 120 = 128 (the
  // frame) and y = 110 + 21 = 131 (the second field). The scrolling test relies on both sums, so
  // moving a control here changes its figures.
  SmallForm() {
    button = new TButton(Client(), {"Button", {8, 60, 80, 25}, 1}, QStringLiteral("Go"));
    box = new TCheckBox(Client(), {"Box", {8, 90, 80, 17}, 2}, QStringLiteral("Tick"));
    frame = new TGroupBox(Client(), {"Frame", {8, 8, 120, 49}, 0}, QStringLiteral("Frame"));
    edit = new TEdit(frame, {"Edit", {8, 16, 100, 21}, 0}, QStringLiteral("text"));
    second_edit = new TEdit(Client(), {"SecondEdit", {8, 110, 100, 21}, 3}, QStringLiteral("more"));
    // The outer size, window frame included. It leaves room for all the controls, so the scroll
    // bars stay hidden until a test makes the window smaller.
    SetOuterBounds({100, 50, 200, 180});
  }
  TButton* button;
  TCheckBox* box;
  TGroupBox* frame;
  TEdit* edit;
  TEdit* second_edit;
};

class ToolkitTest : public ::testing::Test {
 protected:
  // Needed before any check of QApplication::focusWidget(), which stays null until one of the
  // program's windows is active.
  void ShowForm() {
    form_.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }

  SmallForm form_;
};

TEST(MessageWindowTest, ShowsTheTextUnderTheApplicationTitle) {
  const QString text = QStringLiteral(
      "A long text that the window has to wrap at word boundaries, since it is much wider than "
      "half of the screen and would otherwise make the window far too wide.");
  // Has to exist before ShowMessage, which does not return while its box is open.
  ModalWatcher watcher;
  ShowMessage(text);
  ASSERT_EQ(watcher.seen().size(), 1u);
  const testing::SeenBox& box = watcher.seen()[0];
  EXPECT_EQ(box.title, ApplicationTitle(QCoreApplication::applicationFilePath()));
  // The line above compares with the function's own result and would pass even if both were wrong
  // in the same way; the literal pins the title.
  EXPECT_EQ(box.title, QStringLiteral("toolkit_test"));
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  EXPECT_FALSE(box.has_icon_pixmap);
  EXPECT_EQ(box.button_count, 1);
  EXPECT_EQ(box.button_text, QStringLiteral("OK"));
  EXPECT_TRUE(box.ok_is_default_and_escape);
  EXPECT_TRUE(box.application_modal);
  EXPECT_TRUE(box.word_wrap);
  // One pixel of slack, because an odd difference in size cannot be halved: a box 101 wide on a
  // screen 200 wide leaves 49.5 on either side.
  EXPECT_LE(std::abs(box.off_centre.x()), 1);
  EXPECT_LE(std::abs(box.off_centre.y()), 1);
}

TEST(MessageWindowTest, EveryWayOfDismissingItReturns) {
  for (const Dismiss how :
       {Dismiss::kClickOk, Dismiss::kEnter, Dismiss::kEscape, Dismiss::kCloseBox}) {
    // A new watcher for each way, so the count of one shows that this very dismissal ended the
    // call.
    ModalWatcher watcher({how});
    ShowMessage(QStringLiteral("Text"));
    EXPECT_EQ(watcher.seen().size(), 1u) << static_cast<int>(how);
  }
}

TEST_F(ToolkitTest, MessageWindowGivesTheFocusBack) {
  ShowForm();
  form_.button->setFocus(Qt::TabFocusReason);
  ModalWatcher watcher({Dismiss::kEscape});
  ShowMessage(QStringLiteral("Text"));
  ASSERT_EQ(watcher.seen().size(), 1u);
  // The form gets active again only some time after the box has closed; asking for the focus
  // widget earlier could find none.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  EXPECT_EQ(QApplication::focusWidget(), form_.button);
}

// An object whose event handling throws, as a handler of ours might.
class Thrower : public QObject {
 public:
  explicit Thrower(std::function<void()> raise) : raise_(std::move(raise)) {}
  bool event(QEvent* event) override {
    // Only the User event throws. Others that Qt may send to the object go on to QObject as usual.
    if (event->type() == QEvent::User) {
      raise_();
    }
    return QObject::event(event);
  }

 private:
  std::function<void()> raise_;
};

TEST(ErrorBoxTest, ShowsWhatEscapesAnEventsDispatch) {
  struct Case {
    std::function<void()> raise;
    QString message;
  };
  // The second text is not ASCII, so it shows that what() is read as UTF-8. bad_alloc gets a
  // wording of its own in place of its what(), and the int stands for a thrown value that has no
  // what() at all.
  const Case cases[] = {
      {[] { throw std::runtime_error("no entropy"); }, QStringLiteral("no entropy")},
      {[] { throw std::out_of_range("Ошибка диапазона"); }, QString::fromUtf8("Ошибка диапазона")},
      {[] { throw std::bad_alloc(); }, QString::fromUtf8("Недостаточно памяти.")},
      {[] { throw 42; }, QString::fromUtf8("Неизвестная ошибка.")},
  };
  for (const Case& c : cases) {
    Thrower thrower(c.raise);
    ModalWatcher watcher;
    QEvent event(QEvent::User);
    // sendEvent delivers at once, through the application object's notify(). When it returns, the
    // box has been shown and dismissed, and the exception has not reached the test.
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_EQ(watcher.seen().size(), 1u);
    const testing::SeenBox& box = watcher.seen()[0];
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, QStringLiteral("toolkit_test"));
    EXPECT_EQ(box.button_count, 1);
    EXPECT_EQ(box.button_text, QStringLiteral("OK"));
    EXPECT_TRUE(box.ok_is_default_and_escape);
    EXPECT_TRUE(box.application_modal);
  }
}

TEST_F(ToolkitTest, HandlerErrorsAreShownAndTheControlsGoOn) {
  ShowForm();
  int clicks = 0;
  // The count goes up before the throw, so the first click fails and the second one runs through
  // quietly.
  form_.button->OnClick = [&](QObject*) {
    if (++clicks == 1) {
      throw std::runtime_error("first click fails");
    }
  };
  form_.box->OnClick = [](QObject*) { throw std::runtime_error("box fails"); };
  ModalWatcher watcher;
  QTest::mouseClick(form_.button, Qt::LeftButton);
  QTest::mouseClick(form_.box, Qt::LeftButton);
  ASSERT_EQ(watcher.seen().size(), 2u);
  EXPECT_EQ(watcher.seen()[0].text, QStringLiteral("first click fails"));
  EXPECT_EQ(watcher.seen()[1].text, QStringLiteral("box fails"));
  // The box's new state stays, as it was in place when its handler ran.
  EXPECT_TRUE(form_.box->isChecked());
  // The same button again after its failure: the handler runs a second time, and the number of
  // boxes stays at two.
  QTest::mouseClick(form_.button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(watcher.seen().size(), 2u);
  // An exception in the middle of a click must not leave the button drawn as pressed.
  EXPECT_FALSE(form_.button->isDown());
}

TEST_F(ToolkitTest, ButtonRunsItsHandlerOnClickSpaceAndPlainEnter) {
  ShowForm();
  struct Case {
    const char* what;
    std::function<void(QWidget*)> act;
    int runs;
  };
  const Case cases[] = {
      {"click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }, 1},
      {"Space", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); }, 1},
      {"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, 1},
      {"keypad Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); },
       1},
      {"Ctrl+Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier); },
       0},
      {"Shift+Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return, Qt::ShiftModifier); }, 0},
      {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
  };
  for (const Case& c : cases) {
    int runs = 0;
    QObject* sender = nullptr;
    // The handler holds this turn's counters by reference, so each turn has to set it anew before
    // it acts on the button.
    form_.button->OnClick = [&](QObject* s) {
      ++runs;
      sender = s;
    };
    form_.button->setFocus(Qt::TabFocusReason);
    c.act(form_.button);
    EXPECT_EQ(runs, c.runs) << c.what;
    // Where no run is expected the sender stays null, so there is nothing to compare.
    if (c.runs > 0) {
      EXPECT_EQ(sender, form_.button) << c.what;
    }
  }
  // Esc and the Enter combinations would close or accept a dialog; here they must leave the window
  // open.
  EXPECT_TRUE(form_.isVisible());
}

TEST_F(ToolkitTest, CheckBoxRunsItsHandlerOnEveryChangeWithTheNewState) {
  ShowForm();
  std::vector<bool> states;
  // The state is read inside the handler, so a handler that ran before the change would record the
  // old value. From unchecked, the click gives true, Space false and the first setChecked true;
  // changes made by the program count like the user's.
  form_.box->OnClick = [&](QObject* sender) {
    states.push_back(static_cast<TCheckBox*>(sender)->isChecked());
  };
  // With a third state, isChecked() could no longer tell one change from another.
  EXPECT_FALSE(form_.box->isTristate());
  QTest::mouseClick(form_.box, Qt::LeftButton);
  QTest::keyClick(form_.box, Qt::Key_Space);
  form_.box->setChecked(true);
  form_.box->setChecked(true);  // no change, no run
  EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
}

TEST_F(ToolkitTest, EditHasNoLengthLimitOfItsOwn) {
  // Well above 32767, the limit a QLineEdit starts with, at which setText would cut the text off.
  const QString long_text(100000, u'x');
  form_.edit->setText(long_text);
  EXPECT_EQ(form_.edit->text().size(), long_text.size());
  // Puts the cursor at the end with nothing selected, so that insert adds its two characters and
  // replaces none.
  form_.edit->end(false);
  form_.edit->insert(QStringLiteral("yz"));
  EXPECT_EQ(form_.edit->text().size(), long_text.size() + 2);
}

TEST_F(ToolkitTest, EditSelectsItsWholeTextOnlyWhenEnteredByTheKeyboard) {
  ShowForm();
  form_.edit->setFocus(Qt::OtherFocusReason);
  // A partial selection left behind does not survive a keyboard entry.
  form_.second_edit->setSelection(1, 2);
  QTest::keyClick(form_.edit, Qt::Key_Tab);    // to the button
  QTest::keyClick(form_.button, Qt::Key_Tab);  // to the box
  QTest::keyClick(form_.box, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form_.second_edit);
  EXPECT_EQ(form_.second_edit->selectedText(), QStringLiteral("more"));
  // Back to the box and in again: the whole text has to be selected on a later entry too, not just
  // on the first.
  QTest::keyClick(form_.second_edit, Qt::Key_Tab, Qt::ShiftModifier);
  QTest::keyClick(form_.box, Qt::Key_Tab);
  EXPECT_EQ(form_.second_edit->selectedText(), QStringLiteral("more"));

  // The field starts without a selection and without the focus, so the click is what brings the
  // focus in, and any selection found afterwards would be its doing.
  form_.edit->deselect();
  QTest::mouseClick(form_.edit, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), form_.edit);
  EXPECT_EQ(form_.edit->selectedText(), QString());
}

TEST_F(ToolkitTest, TabOrderIsTheDesignsDepthFirstAndFramesAreNoStops) {
  ShowForm();
  // The first tab stop has the focus at start.
  EXPECT_EQ(QApplication::focusWidget(), form_.edit);
  // The field comes first because its frame has position 0 and the frame's children are visited
  // before the button at position 1. Order of creation would have put the button first.
  const std::vector<QWidget*> cycle = {form_.edit, form_.button, form_.box, form_.second_edit};
  // Runs one step past the last stop: at i = 4 the index 4 % 4 is 0, so the final Tab must wrap
  // round to the field.
  for (std::size_t i = 1; i <= cycle.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cycle[i % cycle.size()]) << i;
  }
  // Starts on the field, so the first step back must wrap to the second field (i = 3) and the last
  // one ends on the field again. The test i-- > 0 lets an unsigned index reach 0 without running
  // below it.
  for (std::size_t i = cycle.size(); i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), cycle[i]) << i;
  }
  EXPECT_EQ(form_.frame->focusPolicy(), Qt::NoFocus);
}

TEST_F(ToolkitTest, FocusSetBeforeShowingStays) {
  // The window is still hidden, so Qt only remembers this choice until activation. The form must
  // not put its first tab stop over it.
  form_.box->setFocus();
  ShowForm();
  EXPECT_EQ(QApplication::focusWidget(), form_.box);
}

TEST_F(ToolkitTest, OuterBoundsIncludeTheFrame) {
  ShowForm();
  // Read after showing, when the platform window exists and its margins are known. With empty
  // margins the outer and inner sizes would be equal and the checks below would prove nothing.
  const QMargins frame = form_.windowHandle()->frameMargins();
  ASSERT_FALSE(frame.isNull()) << "the offscreen platform frames its windows";
  EXPECT_EQ(form_.frameGeometry(), QRect(100, 50, 200, 180));
  // The inner size is what the frame leaves: margins of 2 on every side, for example, would make
  // it 196 by 176.
  EXPECT_EQ(form_.size(), QSize(200, 180).shrunkBy(frame));
}

TEST_F(ToolkitTest, SmallerThanItsControlsItScrolls) {
  ShowForm();
  // The window is its own scroll area, the client area its viewport.
  EXPECT_EQ(form_.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form_.viewport(), form_.Client());
  QScrollBar* horizontal = form_.horizontalScrollBar();
  QScrollBar* vertical = form_.verticalScrollBar();
  EXPECT_FALSE(horizontal->isVisible());
  EXPECT_FALSE(vertical->isVisible());
  form_.resize(60, 60);
  // Lets the pending layout work run, so that the bars are in place before they are asked about.
  QCoreApplication::processEvents();
  EXPECT_TRUE(horizontal->isVisible());
  EXPECT_TRUE(vertical->isVisible());
  // The range reaches the controls' far corner: the last field's right and bottom edges.
  EXPECT_EQ(horizontal->maximum() + form_.Client()->width(), 128);
  // A bar's maximum is the part that does not fit, so adding the visible part gives the full
  // extent. The width of 128 comes from the frame, the height of 131 from the second field.
  EXPECT_EQ(vertical->maximum() + form_.Client()->height(), 131);
  // Scrolled to the end, the controls move with the bars and come back to their places.
  horizontal->setValue(horizontal->maximum());
  vertical->setValue(vertical->maximum());
  // QRect::right() and bottom() name the last pixel inside, hence the + 1 to compare with a width
  // or height.
  EXPECT_EQ(form_.frame->geometry().right() + 1, form_.Client()->width());
  EXPECT_EQ(form_.second_edit->geometry().bottom() + 1, form_.Client()->height());
  horizontal->setValue(0);
  vertical->setValue(0);
  EXPECT_EQ(form_.second_edit->geometry(), QRect(8, 110, 100, 21));
  // Tab into a control out of view scrolls it into view.
  form_.edit->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(form_.edit, Qt::Key_Tab);
  QTest::keyClick(form_.button, Qt::Key_Tab);
  QTest::keyClick(form_.box, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form_.second_edit);
  // Both bars were set back to 0 above, so a value over 0 can only come from the Tab moves.
  EXPECT_GT(vertical->value(), 0);
  EXPECT_LE(form_.second_edit->geometry().bottom(), form_.Client()->height());
}

// Records what the creation handler finds in the reference CreateForm was given.
struct CreatedForm : TForm {
  // The handler reads through the static pointer, which therefore has to be set before a form of
  // this type is created. If the caller's variable were filled in only after the handler,
  // reference_when_created would stay null.
  CreatedForm() {
    OnCreate = [this](QObject* sender) {
      reference_when_created = *reference;
      sender_when_created = sender;
    };
  }
  // Static because CreateForm builds the object itself, which leaves the test no chance to hand
  // the new form anything of its own.
  static inline CreatedForm** reference = nullptr;
  CreatedForm* reference_when_created = nullptr;
  QObject* sender_when_created = nullptr;
};

TEST(CreateFormTest, SetsTheReferenceBeforeTheCreationHandlerRuns) {
  CreatedForm* form = nullptr;
  CreatedForm::reference = &form;
  TApplication::Instance()->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->reference_when_created, form);
  EXPECT_EQ(form->sender_when_created, form);
  // Creating a form does not show it.
  EXPECT_FALSE(form->isVisible());
  // The test deletes the form itself; the reference is an ordinary pointer that owns nothing.
  delete form;
}

TEST_F(ToolkitTest, SessionEndEndsTheEventLoop) {
  // SIGTERM at log off or shutdown: the loop ends, so the program ends normally.
  bool shown = false;
  // Fires once events are processed, so the signal arrives inside the loop. By default SIGTERM
  // would kill the test process outright.
  QTimer::singleShot(0, [&] {
    shown = form_.isVisible();
    std::raise(SIGTERM);
  });
  // Show() and not ShowForm(), whose wait processes events and could let the timer fire before
  // exec() has begun.
  form_.Show();
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(shown);
}

// ---------------------------------------------------------------------------------------------
// The frames' picture, the boxes' hit area, Qt's translations, the layout direction, the
// session bus.

TEST_F(ToolkitTest, TheFramesLineRunsAboveItsControlsAndItsCaptionStandsOnIt) {
  ShowForm();
  TGroupBox& frame = *form_.frame;
  const QRect line = frame.LineRect();
  const QRect caption = frame.CaptionRect();
  const QRect field = form_.edit->geometry();
  // The caption's line of text holds the frame's top line; the field stands inside the line's
  // rectangle, below both of its rows (dark, then light).
  EXPECT_EQ(caption.topLeft(), QPoint(8, 0));
  EXPECT_GT(line.top(), caption.top());
  EXPECT_LT(line.top(), caption.bottom());
  // The line is two rows thick, so its second row is top() + 1.
  EXPECT_LT(line.top() + 1, field.top());
  EXPECT_TRUE(line.adjusted(2, 2, -2, -2).contains(field));

  // The picture: the top row is line from end to end, open only under the caption; the left
  // column is line all the way down; between the line and the field nothing is drawn.
  const QImage picture = frame.grab().toImage();
  // A sample of the plain background: x = 3 lies right of the line's left edge and left of both
  // the caption and the field, which start at x = 8, and three rows down is clear of the line's
  // two rows.
  const QRgb background = picture.pixel(3, line.top() + 3);
  const int open_from = caption.left() - TGroupBox::kCaptionGap;
  const int open_to = caption.right() + TGroupBox::kCaptionGap;
  int open = 0;
  for (int x = 0; x < line.right(); ++x) {
    const bool drawn = picture.pixel(x, line.top()) != background;
    if (x >= open_from && x <= open_to) {
      // Under the caption a pixel may belong to a letter or to the background, so neither is
      // demanded of a single one. Some must be background, though: a line drawn straight through
      // the caption would leave the count at 0.
      open += drawn ? 0 : 1;
    } else {
      EXPECT_TRUE(drawn) << "top row, x " << x;
    }
  }
  EXPECT_GT(open, 0) << "the caption stands on the line";
  for (int y = line.top(); y < line.bottom(); ++y) {
    EXPECT_NE(picture.pixel(0, y), background) << "left column, y " << y;
  }
  // Begins below the line's two rows and stops at the field's top edge.
  for (int y = line.top() + 2; y < field.top(); ++y) {
    EXPECT_EQ(picture.pixel(3, y), background) << "above the field, y " << y;
  }
}

TEST_F(ToolkitTest, ABoxTogglesOnAClickAnywhereInItsRectangleAndOnlyThere) {
  ShowForm();
  // The corners of a QRect lie inside it: in this box of 80 by 17, bottomRight() is (79, 16), so x
  // = 80 and y = 17 are the first positions outside.
  const QRect box = form_.box->rect();
  const struct {
    QPoint at;
    bool toggles;
  } clicks[] = {
      {box.topLeft(), true},
      {box.topRight(), true},
      {box.bottomLeft(), true},
      {box.bottomRight(), true},
      // Beyond the caption's text, which is all QCheckBox itself takes besides the box.
      {QPoint(box.right() - 3, box.center().y()), true},
      {box.topLeft() - QPoint(1, 0), false},
      {box.topRight() + QPoint(1, 0), false},
      {box.bottomLeft() + QPoint(0, 1), false},
      {box.topRight() - QPoint(0, 1), false},
  };
  for (const auto& click : clicks) {
    // The state carries over from one click to the next, so a toggle is judged against the state
    // just before it and not against a fixed value.
    const bool before = form_.box->isChecked();
    QTest::mouseClick(form_.box, Qt::LeftButton, Qt::NoModifier, click.at);
    EXPECT_EQ(form_.box->isChecked() != before, click.toggles)
        << "at " << click.at.x() << "," << click.at.y();
  }
}

// Translates only what its table holds, as a .qm file of Qt's would.
class TableTranslator : public QTranslator {
 public:
  using Table = std::map<std::pair<std::string, std::string>, QString>;
  // The table is filled before the install, because installing makes Qt announce a language change
  // at once, and the application looks up its texts in response.
  explicit TableTranslator(Table table) : table_(std::move(table)) {
    QCoreApplication::installTranslator(this);
  }
  ~TableTranslator() override { QCoreApplication::removeTranslator(this); }

  QString translate(const char* context, const char* source, const char*, int) const override {
    const auto found = table_.find({context, source});
    // A null string tells Qt that there is no translation here, so it goes on to the next
    // translator or to the source text.
    return found != table_.end() ? found->second : QString();
  }
  // A QTranslator that has loaded no file calls itself empty, and Qt announces no language change
  // for an empty one. The right-to-left case depends on that announcement.
  bool isEmpty() const override { return false; }

 private:
  Table table_;
};

TEST_F(ToolkitTest, TheLayoutStaysLeftToRightUnderARightToLeftTranslation) {
  // Qt turns the whole application right to left for a translation that says so (Hebrew's).
  const TableTranslator right_to_left(
      {{{"QGuiApplication", "QT_LAYOUT_DIRECTION"}, QStringLiteral("RTL")}});
  // The form was built before the translator was installed, so this covers a change of language
  // under existing widgets as well as the application's own setting.
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  ShowForm();
  for (const QWidget* widget : {static_cast<QWidget*>(&form_), static_cast<QWidget*>(form_.box),
                                static_cast<QWidget*>(form_.edit)}) {
    EXPECT_EQ(widget->layoutDirection(), Qt::LeftToRight) << widget->metaObject()->className();
  }
}

TEST(MessageWindowTest, TheButtonSaysOkWhateverQtsTranslationSays) {
  // Qt's translations word the stock button otherwise for some languages (Hebrew, Arabic).
  const TableTranslator translator({{{"QPlatformTheme", "OK"}, QString::fromUtf8("אישור")}});
  ModalWatcher watcher;
  ShowMessage(QStringLiteral("Text"));
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].button_text, QStringLiteral("OK"));
}

// The texts of a menu's items, separators as empty texts, each with its enabled state.
std::vector<std::pair<QString, bool>> ItemsOf(const QMenu& menu) {
  std::vector<std::pair<QString, bool>> items;
  for (const QAction* action : menu.actions()) {
    items.emplace_back(action->isSeparator() ? QString() : action->text(), action->isEnabled());
  }
  return items;
}

TEST(QtTranslationTest, QtsTextsFollowTheLocaleAndThePasswordFieldsMenuIsTheStockOne) {
  const bool russian_installed = QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                               QStringLiteral("/qtbase_ru.qm"));
  if (!russian_installed) {
    // On a developer's machine a missing translation package only skips the test. Where CI is
    // "true" it is a failure, so that the check cannot drop out unnoticed.
    const char* ci = std::getenv("CI");
    ASSERT_FALSE(ci != nullptr && std::string(ci) == "true")
        << "no qtbase_ru.qm (scripts/setup.sh installs qt6-translations-l10n)";
    GTEST_SKIP() << "no qtbase_ru.qm (qt6-translations-l10n)";
  }
  const struct {
    const char* locale;
    bool loaded;
    QString select_all;
  } cases[] = {
      {"ru_RU", true, QString::fromUtf8("Выделить всё\tCtrl+A")},
      {"C", false, QStringLiteral("Select All\tCtrl+A")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    QTranslator translator;
    ASSERT_EQ(LoadQtTranslation(translator, QLocale(QString::fromLatin1(c.locale))), c.loaded);
    if (c.loaded) {
      QCoreApplication::installTranslator(&translator);
    }
    // The password field's menu and a stock read-only field's, with and without a selection.
    TLongEdit ours(nullptr, {"Ours", {0, 0, 153, 21}, 0}, QStringLiteral("password"));
    QLineEdit stock(QStringLiteral("password"));
    stock.setReadOnly(true);
    // Items such as Copy depend on a selection, so the enabled states are compared both without
    // and with one.
    for (const bool selected : {false, true}) {
      if (selected) {
        ours.selectAll();
        stock.selectAll();
      }
      // The caller owns both menus; the smart pointers free them at the end of each turn.
      const std::unique_ptr<QMenu> our_menu(ours.createContextMenu());
      const std::unique_ptr<QMenu> stock_menu(stock.createStandardContextMenu());
      EXPECT_EQ(ItemsOf(*our_menu), ItemsOf(*stock_menu)) << "selected " << selected;
      // Comparing the two menus alone would pass if both were left untranslated. The literal shows
      // which language they are in.
      EXPECT_EQ(our_menu->actions().back()->text(), c.select_all);
    }
    // Taken out before the next locale's turn. For "C" nothing was installed, and the call does
    // nothing.
    QCoreApplication::removeTranslator(&translator);
  }
}

// The variables libdbus reads, as they were before the test.
class SavedEnvironment {
 public:
  // Keeps the name pointers themselves, so the names must outlive the object, as string literals
  // do.
  explicit SavedEnvironment(std::vector<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      // An unset variable is kept apart from one set to an empty text, so that each comes back as
      // it was.
      saved_.emplace_back(name,
                          value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~SavedEnvironment() {
    for (const auto& [name, value] : saved_) {
      Set(name, value ? value->c_str() : nullptr);
    }
  }
  // A null value removes the variable; an empty text sets it to empty.
  static void Set(const char* name, const char* value) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(SessionBusTest, AMissingBusIsNamedByAnAddressThatRefusesAGivenOneIsKept) {
  // Declared first and so destroyed last: the variables come back however the test ends, a failed
  // ASSERT included.
  const SavedEnvironment saved({"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"});
  // A runtime folder with the user's bus socket in it, one with a plain file there, one empty.
  QTemporaryDir with_socket;
  QTemporaryDir with_file;
  QTemporaryDir empty;
  ASSERT_TRUE(with_socket.isValid() && with_file.isValid() && empty.isValid());
  const std::string socket_path = with_socket.filePath(QStringLiteral("bus")).toStdString();
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket_fd, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // sun_path is a small fixed array. Strictly shorter leaves room for the closing zero, which the
  // copy below takes along with its size() + 1.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  // bind creates the socket file. Nothing listens on it, and its presence is enough for the rows
  // that expect a bus.
  ASSERT_EQ(bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Has the right name but is no socket, so a check for mere existence would take it for a bus.
  QFile plain(with_file.filePath(QStringLiteral("bus")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();

  const std::string socket_dir = with_socket.path().toStdString();
  const std::string file_dir = with_file.path().toStdString();
  const std::string empty_dir = empty.path().toStdString();
  // Null stands for an unset variable. An address that is set counts even beside a runtime folder
  // without a socket, while an empty address counts as none and leaves the decision to the folder.
  const struct {
    const char* address;
    const char* runtime;
    bool given;
  } cases[] = {
      {"unix:path=/run/user/1000/bus", nullptr, true},
      {"unix:path=/run/user/1000/bus", empty_dir.c_str(), true},
      {nullptr, socket_dir.c_str(), true},
      {"", socket_dir.c_str(), true},
      {nullptr, file_dir.c_str(), false},
      {nullptr, empty_dir.c_str(), false},
      {nullptr, nullptr, false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.address ? c.address : "(unset)") << ", "
                                      << (c.runtime ? c.runtime : "(unset)"));
    // Both variables are set on every turn, since the turn before may have left an address of its
    // own behind.
    SavedEnvironment::Set("DBUS_SESSION_BUS_ADDRESS", c.address);
    SavedEnvironment::Set("XDG_RUNTIME_DIR", c.runtime);
    // Asked before the call below, which can change the very variable the answer depends on.
    EXPECT_EQ(SessionBusGiven(), c.given);
    KeepOffMissingSessionBus();
    const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.given) {
      // Unset must stay unset and empty must stay empty: where a bus is found, the variable is not
      // touched, even if the bus was found through the folder.
      EXPECT_EQ(now == nullptr ? std::string("(unset)") : std::string(now),
                c.address == nullptr ? std::string("(unset)") : std::string(c.address));
    } else {
      // ASSERT, because building a std::string from null on the next line would be undefined.
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(std::string(now), kNoSessionBus);
    }
  }
  // Closes only the descriptor; the socket file goes with its temporary folder.
  close(socket_fd);
}

}  // namespace
}  // namespace k3yz
