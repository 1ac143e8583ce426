#pragma once

#include <cstddef>

namespace k3yz {

// Overwrites `size` bytes from `data` with zeros in a way the compiler may not drop as a dead
// store, for secrets that are about to be freed or reused: explicit_bzero on Linux,
// SecureZeroMemory on Windows.
void SecureWipe(void* data, std::size_t size);

}  // namespace k3yz
