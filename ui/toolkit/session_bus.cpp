#include "ui/toolkit/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

namespace k3yz {
namespace {

bool NonEmpty(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

bool SessionBusGiven() {
  if (NonEmpty(std::getenv("DBUS_SESSION_BUS_ADDRESS"))) {
    return true;
  }
  // libdbus's default: the user's bus in the runtime folder, if it is a socket of the user's.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!NonEmpty(runtime)) {
    return false;
  }
  const std::string socket = std::string(runtime) + "/bus";
  struct stat status = {};
  return lstat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
         status.st_uid == getuid();
}

void KeepOffMissingSessionBus() {
  if (!SessionBusGiven()) {
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
  }
}

}  // namespace k3yz
