/*
 * Calls event handlers; a throwing one holds its caller until the error box is dismissed.
 */
#include "ui/toolkit/handler.h"

#include <exception>

#include "ui/toolkit/modal_box.h"

namespace k3yz {

void RunHandler(const Handler& handler, QObject* sender) {
  if (!handler) {
    return;
  }
  try {
    handler(sender);
  } catch (...) {
    ShowException(std::current_exception());
  }
}

}  // namespace k3yz
