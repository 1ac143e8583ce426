#pragma once

#include <QString>

namespace k3yz {

// The program's message window: `text`, wrapped, with no icon and one "OK" button, titled with
// the application title and modal over the application. Returns once the user dismisses it.
void ShowMessage(const QString& text);

}  // namespace k3yz
