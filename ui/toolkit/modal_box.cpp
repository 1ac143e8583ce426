#include "ui/toolkit/modal_box.h"

#include <QApplication>
#include <QBasicTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <new>
#include <optional>

#include "ui/toolkit/application_title.h"
#include "ui/toolkit/control.h"

namespace k3yz {
namespace {

constexpr char16_t kUnknownError[] = u"Неизвестная ошибка.";
// std::bad_alloc says only "std::bad_alloc".
constexpr char16_t kOutOfMemory[] = u"Недостаточно памяти.";

// Set by the application (modal boxes are shown on its thread only).
std::optional<QString> the_title;
QPointer<QWidget> the_fallback_owner;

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
      frame_watch_.start(kFrameWatchMs, this);
    }
  }

  // Qt comes to know the box's frame soon after the window manager has framed it, with no move
  // or resize to tell: the box asks for a while. Otherwise the frame would first be seen at the
  // user's own first move, and that move undone.
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != frame_watch_.timerId()) {
      QMessageBox::timerEvent(event);
      return;
    }
    if (!framed_ && !WindowFrame(this).isNull()) {
      Centre();
    }
    if (framed_ || ++frame_watches_ >= kFrameWatches) {
      frame_watch_.stop();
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

  static constexpr int kFrameWatchMs = 50;
  static constexpr int kFrameWatches = 40;  // two seconds
  bool framed_ = false;
  QBasicTimer frame_watch_;
  int frame_watches_ = 0;
};

// The window the box stands over: the active one, else (its activation after an earlier box
// still on its way) the main form.
QWidget* Owner() {
  if (QWidget* active = QApplication::activeWindow()) {
    return active;
  }
  QWidget* main_form = the_fallback_owner;
  return main_form != nullptr && main_form->isVisible() ? main_form : nullptr;
}

void ShowModalBox(QMessageBox::Icon icon, const QString& text) {
  const QPointer<QWidget> owner = Owner();
  ScreenCentredBox box(icon, ModalBoxTitle(), text, QMessageBox::NoButton);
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

}  // namespace

QString ModalBoxTitle() {
  return the_title ? *the_title : ApplicationTitle(QCoreApplication::applicationFilePath());
}

void SetModalBoxTitle(const QString& title) {
  the_title = title;
}

void ResetModalBoxTitle() {
  the_title.reset();
}

void SetModalBoxFallbackOwner(QWidget* window) {
  the_fallback_owner = window;
}

void ShowMessage(const QString& text) {
  ShowModalBox(QMessageBox::NoIcon, text);
}

void ShowErrorBox(const QString& message) {
  ShowModalBox(QMessageBox::Critical, message);
}

void ShowException(std::exception_ptr error) {
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    message = QString::fromUtf16(kOutOfMemory);
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QString::fromUtf16(kUnknownError);
  }
  try {
    ShowErrorBox(message);
  } catch (...) {
    // Not even the box can be shown (out of memory): say so where it can still be seen.
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
}

}  // namespace k3yz
