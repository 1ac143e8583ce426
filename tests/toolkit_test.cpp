#include <gtest/gtest.h>
#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <new>
#include <stdexcept>
#include <vector>

#include "tests/qt_test_support.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/application_title.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/check_box.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/group_box.h"
#include "ui/toolkit/modal_box.h"

namespace k3yz {
namespace {

using testing::Dismiss;
using testing::ModalWatcher;

// A small form: a frame holding a field, then a button and a box on the window itself. They
// are created out of tab order on purpose.
struct SmallForm : TForm {
  SmallForm() {
    button = new TButton(Client(), {"Button", {8, 60, 80, 25}, 1}, QStringLiteral("Go"));
    box = new TCheckBox(Client(), {"Box", {8, 90, 80, 17}, 2}, QStringLiteral("Tick"));
    frame = new TGroupBox(Client(), {"Frame", {8, 8, 120, 49}, 0}, QStringLiteral("Frame"));
    edit = new TEdit(frame, {"Edit", {8, 16, 100, 21}, 0}, QStringLiteral("text"));
    second_edit = new TEdit(Client(), {"SecondEdit", {8, 110, 100, 21}, 3}, QStringLiteral("more"));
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
  ModalWatcher watcher;
  ShowMessage(text);
  ASSERT_EQ(watcher.seen().size(), 1u);
  const testing::SeenBox& box = watcher.seen()[0];
  EXPECT_EQ(box.title, ApplicationTitle(QCoreApplication::applicationFilePath()));
  EXPECT_EQ(box.title, QStringLiteral("toolkit_test"));
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  EXPECT_FALSE(box.has_icon_pixmap);
  EXPECT_EQ(box.button_count, 1);
  EXPECT_EQ(box.button_text, QStringLiteral("OK"));
  EXPECT_TRUE(box.ok_is_default_and_escape);
  EXPECT_TRUE(box.application_modal);
  EXPECT_TRUE(box.word_wrap);
  EXPECT_LE(std::abs(box.off_centre.x()), 1);
  EXPECT_LE(std::abs(box.off_centre.y()), 1);
}

TEST(MessageWindowTest, EveryWayOfDismissingItReturns) {
  for (const Dismiss how :
       {Dismiss::kClickOk, Dismiss::kEnter, Dismiss::kEscape, Dismiss::kCloseBox}) {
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
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  EXPECT_EQ(QApplication::focusWidget(), form_.button);
}

// An object whose event handling throws, as a handler of ours might.
class Thrower : public QObject {
 public:
  explicit Thrower(std::function<void()> raise) : raise_(std::move(raise)) {}
  bool event(QEvent* event) override {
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
  QTest::mouseClick(form_.button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(watcher.seen().size(), 2u);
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
    form_.button->OnClick = [&](QObject* s) {
      ++runs;
      sender = s;
    };
    form_.button->setFocus(Qt::TabFocusReason);
    c.act(form_.button);
    EXPECT_EQ(runs, c.runs) << c.what;
    if (c.runs > 0) {
      EXPECT_EQ(sender, form_.button) << c.what;
    }
  }
  EXPECT_TRUE(form_.isVisible());
}

TEST_F(ToolkitTest, CheckBoxRunsItsHandlerOnEveryChangeWithTheNewState) {
  ShowForm();
  std::vector<bool> states;
  form_.box->OnClick = [&](QObject* sender) {
    states.push_back(static_cast<TCheckBox*>(sender)->isChecked());
  };
  EXPECT_FALSE(form_.box->isTristate());
  QTest::mouseClick(form_.box, Qt::LeftButton);
  QTest::keyClick(form_.box, Qt::Key_Space);
  form_.box->setChecked(true);
  form_.box->setChecked(true);  // no change, no run
  EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
}

TEST_F(ToolkitTest, EditHasNoLengthLimitOfItsOwn) {
  const QString long_text(100000, u'x');
  form_.edit->setText(long_text);
  EXPECT_EQ(form_.edit->text().size(), long_text.size());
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
  QTest::keyClick(form_.second_edit, Qt::Key_Tab, Qt::ShiftModifier);
  QTest::keyClick(form_.box, Qt::Key_Tab);
  EXPECT_EQ(form_.second_edit->selectedText(), QStringLiteral("more"));

  form_.edit->deselect();
  QTest::mouseClick(form_.edit, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), form_.edit);
  EXPECT_EQ(form_.edit->selectedText(), QString());
}

TEST_F(ToolkitTest, TabOrderIsTheDesignsDepthFirstAndFramesAreNoStops) {
  ShowForm();
  // The first tab stop has the focus at start.
  EXPECT_EQ(QApplication::focusWidget(), form_.edit);
  const std::vector<QWidget*> cycle = {form_.edit, form_.button, form_.box, form_.second_edit};
  for (std::size_t i = 1; i <= cycle.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cycle[i % cycle.size()]) << i;
  }
  for (std::size_t i = cycle.size(); i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), cycle[i]) << i;
  }
  EXPECT_EQ(form_.frame->focusPolicy(), Qt::NoFocus);
}

TEST_F(ToolkitTest, FocusSetBeforeShowingStays) {
  form_.box->setFocus();
  ShowForm();
  EXPECT_EQ(QApplication::focusWidget(), form_.box);
}

TEST_F(ToolkitTest, OuterBoundsIncludeTheFrame) {
  ShowForm();
  const QMargins frame = form_.windowHandle()->frameMargins();
  ASSERT_FALSE(frame.isNull()) << "the offscreen platform frames its windows";
  EXPECT_EQ(form_.frameGeometry(), QRect(100, 50, 200, 180));
  EXPECT_EQ(form_.size(), QSize(200, 180).shrunkBy(frame));
}

TEST_F(ToolkitTest, SmallerThanItsControlsItScrolls) {
  ShowForm();
  auto* scroll_area = form_.findChild<QScrollArea*>();
  ASSERT_NE(scroll_area, nullptr);
  EXPECT_EQ(scroll_area->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(scroll_area->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroll_area->verticalScrollBar()->isVisible());
  form_.resize(60, 60);
  QCoreApplication::processEvents();
  EXPECT_TRUE(scroll_area->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroll_area->verticalScrollBar()->isVisible());
  // The range reaches the controls' far corner: the last field's right and bottom edges.
  EXPECT_EQ(form_.Client()->minimumSize(), QSize(128, 131));
}

// Records what the creation handler finds in the reference CreateForm was given.
struct CreatedForm : TForm {
  CreatedForm() {
    OnCreate = [this](QObject* sender) {
      reference_when_created = *reference;
      sender_when_created = sender;
    };
  }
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
  EXPECT_FALSE(form->isVisible());
  delete form;
}

TEST_F(ToolkitTest, SessionEndEndsTheEventLoop) {
  // SIGTERM at log off or shutdown: the loop ends, so the program ends normally.
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = form_.isVisible();
    std::raise(SIGTERM);
  });
  form_.Show();
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace k3yz
