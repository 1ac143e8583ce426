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
#include "ui/toolkit/control.h"

namespace k3yz {
namespace {

// Qt centres a dialog over its transient parent; ours stand in the middle of the screen. Until
// the window manager has framed the box its frame is guessed from the active window's, and the
// box is centred again once its own is known.
class ScreenCentredBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (!event->spontaneous()) {
      Centre();
    }
  }

  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    // Whichever comes first once the window manager has framed the box.
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate:
      case QEvent::Paint:
        if (!centred_ && isVisible()) {
          Centre();
        }
        break;
      default:
        break;
    }
    return handled;
  }

 private:
  void Centre() {
    const QScreen* shown_on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shown_on == nullptr) {
      return;
    }
    QMargins frame = WindowFrame(this);
    centred_ = !frame.isNull();
    if (frame.isNull()) {
      frame = WindowFrame(QApplication::activeWindow());
    }
    const QSize outer = size().grownBy(frame);
    const QPoint centre = shown_on->availableGeometry().center();
    move(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
  }

  bool centred_ = false;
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
