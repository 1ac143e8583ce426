#include "ui/toolkit/session_end.h"

namespace k3yz {

// Windows sends a windowed program no SIGTERM or SIGHUP: at the session's end it sends
// WM_QUERYENDSESSION and WM_ENDSESSION, which Qt's Windows platform answers, and then ends the
// process itself. Nothing to install here.
SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {}

SessionEnd::~SessionEnd() = default;

void SessionEnd::Ended() {}

}  // namespace k3yz
