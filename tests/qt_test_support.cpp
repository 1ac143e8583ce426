/*
 * Gives a whole test program its application object and answers the message boxes that would
 * otherwise block a test. A global environment, registered during static initialisation, builds
 * the application before the first test and destroys it after the last. The watcher's timer fires
 * inside the box's nested event loop; each tick looks at the active modal widget, records a box it
 * has not met yet, then dismisses it. A test therefore creates its watcher before it opens a box
 * and reads the records afterwards.
 */
#include "tests/qt_test_support.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "core/decimal_separator.h"
#include "ui/toolkit/application.h"

namespace k3yz::testing {
namespace {

// The program's start, less the window: the separator, then the application object.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The same numbers whatever the user's locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    LoadDecimalSeparator();
    application_ = std::make_unique<TApplication>(argc_, argv_);
  }
  void TearDown() override { application_.reset(); }

 private:
  // Qt needs argc and argv to stay valid as long as the application object lives, so they are
  // members declared before it.
  int argc_ = 1;
  char name_[16] = "k3yz_ui_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<TApplication> application_;
};

// googletest takes ownership of the environment. The variable exists only so that the registration
// runs before main.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

constexpr char kSeenProperty[] = "k3yzSeenByWatcher";

}  // namespace

ModalWatcher::ModalWatcher(std::vector<Dismiss> plan, std::function<QString()> observe)
    : plan_(std::move(plan)), observe_(std::move(observe)) {
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

void ModalWatcher::Poll() {
  // Null both when nothing modal is open and when the modal widget is no message box; such widgets
  // are left alone.
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible() || box->property(kSeenProperty).toBool()) {
    return;
  }
  // Marked before `observe_` or a simulated click can run, so that a tick arriving during either
  // does not record the same box again.
  box->setProperty(kSeenProperty, true);

  SeenBox seen;
  seen.title = box->windowTitle();
  seen.text = box->text();
  seen.icon = box->icon();
  seen.has_icon_pixmap = !box->iconPixmap().isNull();
  const QList<QAbstractButton*> buttons = box->buttons();
  seen.button_count = static_cast<int>(buttons.size());
  QAbstractButton* ok = buttons.isEmpty() ? nullptr : buttons.front();
  seen.button_text = ok != nullptr ? ok->text() : QString();
  seen.ok_is_default_and_escape = ok != nullptr &&
                                  static_cast<QAbstractButton*>(box->defaultButton()) == ok &&
                                  box->escapeButton() == ok;
  seen.application_modal = box->windowModality() == Qt::ApplicationModal;
  if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    seen.word_wrap = label->wordWrap();
  }
  seen.off_centre = box->frameGeometry().center() - box->screen()->availableGeometry().center();
  if (observe_) {
    seen.observed = observe_();
  }
  // The count before the push is this box's index: with a plan of {kEnter}, box 0 gets Enter and
  // box 1 falls back to the click.
  const Dismiss how = seen_.size() < plan_.size() ? plan_[seen_.size()] : Dismiss::kClickOk;
  seen_.push_back(seen);

  QWidget* keys_to = box->focusWidget() != nullptr ? box->focusWidget() : box;
  switch (how) {
    case Dismiss::kClickOk:
      if (ok != nullptr) {
        QTest::mouseClick(ok, Qt::LeftButton);
      }
      break;
    case Dismiss::kEnter:
      QTest::keyClick(keys_to, Qt::Key_Return);
      break;
    case Dismiss::kEscape:
      QTest::keyClick(keys_to, Qt::Key_Escape);
      break;
    case Dismiss::kCloseBox:
      box->close();
      break;
  }
  // A box that stayed open would keep its event loop, and so the test, running forever; it is
  // reported and closed by force. A click planned for a box without buttons ends here too.
  if (box->isVisible()) {
    ADD_FAILURE() << "the box \"" << seen.text.toStdString() << "\" did not close";
    box->done(0);
  }
}

}  // namespace k3yz::testing
