/*
 * Overwrites Qt text and byte buffers before letting them go, if they have one holder.
 */
#include "ui/long_text/wipe.h"

#include "core/secure_wipe.h"

namespace k3yz {

void WipeIfSole(QString& text) {
  // On a shared string the non-const data() would detach, and only the fresh copy would be
  // overwritten.
  if (text.isDetached() && !text.isEmpty()) {
    SecureWipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
  }
  text = QString();
}

void WipeIfSole(QByteArray& bytes) {
  if (bytes.isDetached() && !bytes.isEmpty()) {
    SecureWipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
  }
  bytes = QByteArray();
}

}  // namespace k3yz
