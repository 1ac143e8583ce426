#include "ui/toolkit/modal_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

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

}  // namespace

void ShowModalBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
  const QPointer<QWidget> had_focus = QApplication::focusWidget();
  ScreenCentredBox box(icon, title, text, QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  // Reactivation normally restores it; do it here too, for window systems that do not.
  if (had_focus != nullptr && had_focus->isVisible() && QApplication::focusWidget() != had_focus) {
    had_focus->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace k3yz
