#include "ui/toolkit/modal_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include "ui/toolkit/application.h"

namespace k3yz {
namespace {

// Qt centres a dialog over its transient parent; ours stand in the middle of the screen.
class ScreenCentredBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (event->spontaneous()) {
      return;
    }
    const QScreen* shown_on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shown_on == nullptr) {
      return;
    }
    const QSize outer = size().grownBy(ExpectedFrame());
    const QPoint centre = shown_on->availableGeometry().center();
    move(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
  }

 private:
  // The box's own frame, or before the window manager has framed it, the active window's.
  QMargins ExpectedFrame() const {
    QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (const QWidget* active = QApplication::activeWindow();
        frame.isNull() && active != nullptr && active->windowHandle() != nullptr) {
      frame = active->windowHandle()->frameMargins();
    }
    return frame;
  }
};

// The window the box stands over: the active one, else (its activation after an earlier box
// still on its way) the main form.
QWidget* Owner() {
  if (QWidget* active = QApplication::activeWindow()) {
    return active;
  }
  const TApplication* application = TApplication::Instance();
  TForm* main_form = application != nullptr ? application->MainForm() : nullptr;
  return main_form != nullptr && main_form->isVisible() ? main_form : nullptr;
}

}  // namespace

void ShowModalBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
  const QPointer<QWidget> owner = Owner();
  ScreenCentredBox box(icon, title, text, QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  // The window manager gives the window back its activation, and Qt the focus; where nothing
  // does (no window manager), ask for both.
  if (owner != nullptr && owner->isVisible()) {
    if (QApplication::activeWindow() != owner) {
      owner->activateWindow();
    }
    if (QWidget* had_focus = owner->focusWidget()) {
      had_focus->setFocus(Qt::ActiveWindowFocusReason);
    }
  }
}

}  // namespace k3yz
