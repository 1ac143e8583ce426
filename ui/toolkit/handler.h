#pragma once

#include <functional>

class QObject;

namespace k3yz {

// An event handler; it takes the object that raised the event.
using Handler = std::function<void(QObject* sender)>;

// Runs `handler` if one is set. An exception that escapes it is shown in the error box right
// here, so that it never unwinds through Qt's own frames; the caller then goes on.
void RunHandler(const Handler& handler, QObject* sender);

}  // namespace k3yz
