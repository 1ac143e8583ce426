#include "ui/toolkit/modal_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include "ui/toolkit/application.h"
#include "ui/toolkit/control.h"

namespace k3yz {
namespace {

// Qt centres a dialog over its transient parent; ours stand in the middle of the screen. The box
// is placed by its client area, which the window manager leaves where it is asked to; until the
// window manager has framed it, its frame is taken to be the active window's, and once its own
// is known it is centred again by that (a box the user then moves stays where it is put).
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

  // The box settles its size (its text wraps) around the time it is shown; it has a fixed size,
  // so the user never resizes it.
  void resizeEvent(QResizeEvent* event) override {
    QMessageBox::resizeEvent(event);
    if (isVisible()) {
      Centre();
    }
  }

  void moveEvent(QMoveEvent* event) override {
    QMessageBox::moveEvent(event);
    if (isVisible() && !framed_) {
      Centre();
    }
  }

 private:
  void Centre() {
    const QScreen* shown_on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shown_on == nullptr) {
      return;
    }
    QMargins frame = WindowFrame(this);
    framed_ = !frame.isNull();
    if (!framed_) {
      frame = WindowFrame(QApplication::activeWindow());
    }
    const QSize outer = size().grownBy(frame);
    const QPoint centre = shown_on->availableGeometry().center();
    const QPoint client(centre.x() - outer.width() / 2 + frame.left(),
                        centre.y() - outer.height() / 2 + frame.top());
    if (geometry().topLeft() != client) {
      setGeometry(QRect(client, size()));
    }
  }

  bool framed_ = false;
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
  // The program's own caption: Qt's translation for some languages would put another there.
  ok->setText(QStringLiteral("OK"));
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
