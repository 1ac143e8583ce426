#pragma once

// Shared by the window's tests: the application object for the whole test program (made by a
// global test environment in qt_test_support.cpp, with LC_ALL=C.UTF-8), and a watcher that
// dismisses modal boxes.

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

namespace k3yz::testing {

// How the watcher dismisses a box.
enum class Dismiss { kClickOk, kEnter, kEscape, kCloseBox };

// What a modal box showed when the watcher found it.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool has_icon_pixmap = false;
  int button_count = 0;
  QString button_text;
  bool ok_is_default_and_escape = false;
  bool application_modal = false;
  bool word_wrap = false;
  // Distance of the box's frame centre from the screen's centre, per axis.
  QPoint off_centre;
  // What `observe` returned while the box was open.
  QString observed;
};

// While it lives, every modal box that opens is recorded and dismissed: the first ones as the
// plan says, any further one by a click on OK. It polls from the box's own event loop.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::vector<Dismiss> plan = {}, std::function<QString()> observe = nullptr);
  ModalWatcher(const ModalWatcher&) = delete;
  ModalWatcher& operator=(const ModalWatcher&) = delete;

  const std::vector<SeenBox>& seen() const { return seen_; }

 private:
  void Poll();

  std::vector<Dismiss> plan_;
  std::function<QString()> observe_;
  std::vector<SeenBox> seen_;
  QTimer timer_;
};

}  // namespace k3yz::testing
