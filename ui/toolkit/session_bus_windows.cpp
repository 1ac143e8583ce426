#include "ui/toolkit/session_bus.h"

namespace k3yz {

// Windows has no D-Bus: Qt's accessibility there is UI Automation, which starts nothing.
bool SessionBusGiven() {
  return false;
}

void KeepOffMissingSessionBus() {}

}  // namespace k3yz
