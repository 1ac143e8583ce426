/*
 * Puts a message up through the shared modal box, titled as the application is.
 */
#include "ui/toolkit/message_window.h"

#include "ui/toolkit/application.h"
#include "ui/toolkit/modal_box.h"

namespace k3yz {

void ShowMessage(const QString& text) {
  ShowModalBox(QMessageBox::NoIcon, TApplication::Title(), text);
}

}  // namespace k3yz
