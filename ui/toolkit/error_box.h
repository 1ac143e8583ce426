#pragma once

#include <QString>

namespace k3yz {

// The error box for an exception that escaped an event handler: the stop icon, `message` and
// one "OK" button, titled with the application title, modal over the application.
void ShowErrorBox(const QString& message);

}  // namespace k3yz
