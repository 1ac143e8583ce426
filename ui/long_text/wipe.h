#pragma once

#include <QByteArray>
#include <QString>

namespace k3yz {

// Overwrites the characters (bytes) if this is their one holder (not shared with another
// string, not raw data that someone else owns), then empties it: a copy of a secret made for Qt
// does not linger in freed memory. A string that is still shared is only emptied.
void WipeIfSole(QString& text);
void WipeIfSole(QByteArray& bytes);

}  // namespace k3yz
