#pragma once

namespace k3yz {

// Whether the environment names a D-Bus session bus as libdbus finds one: a non-empty
// DBUS_SESSION_BUS_ADDRESS, or a socket of the user's own at $XDG_RUNTIME_DIR/bus.
bool SessionBusGiven();

// Where there is no session bus, keeps libdbus from starting one. Qt's accessibility bridge asks
// for the session bus as soon as the first control exists; without one, libdbus "autolaunches"
// it (dbus-launch, then a dbus-daemon that outlives the program, and a file under ~/.dbus). The
// bus is then named by an address that refuses at once, so that nothing is started or written
// and the bridge simply stays off. With a bus nothing changes. Call before the application
// object exists (Qt's libraries read the variable when they first connect).
void KeepOffMissingSessionBus();

// The address given where there is no session bus: a path that can never be a socket.
inline constexpr char kNoSessionBus[] = "unix:path=/dev/null";

}  // namespace k3yz
