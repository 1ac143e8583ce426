/*
 * Shows a message as a critical modal box under the application's current title.
 */
#include "ui/toolkit/error_box.h"

#include "ui/toolkit/application.h"
#include "ui/toolkit/modal_box.h"

namespace k3yz {

void ShowErrorBox(const QString& message) {
  ShowModalBox(QMessageBox::Critical, TApplication::Title(), message);
}

}  // namespace k3yz
