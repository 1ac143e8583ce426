/*
 * Hands the wipe to explicit_bzero, a non-standard function declared in string.h.
 */
#include "core/secure_wipe.h"

#include <string.h>

namespace k3yz {

void SecureWipe(void* data, std::size_t size) {
  explicit_bzero(data, size);
}

}  // namespace k3yz
