/*
 * Hands the wipe to SecureZeroMemory, which windows.h provides.
 */
#include "core/secure_wipe.h"

#include <windows.h>

namespace k3yz {

void SecureWipe(void* data, std::size_t size) {
  SecureZeroMemory(data, size);
}

}  // namespace k3yz
