#include <windows.h>
// After windows.h, which bcrypt.h needs.
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/random_source.h"

namespace k3yz {
namespace {

// One call takes a ULONG count; 2^30 keeps every slice well inside it.
constexpr std::size_t kSliceBytes = std::size_t{1} << 30;

long SystemPreferredGenRandom(unsigned char* buffer, unsigned long length) {
  return BCryptGenRandom(nullptr, buffer, length, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
}

}  // namespace

SystemRandomSource::SystemRandomSource() : call_(&SystemPreferredGenRandom) {}

void SystemRandomSource::Fill(std::span<std::uint64_t> words) {
  auto* next = reinterpret_cast<unsigned char*>(words.data());
  std::size_t left = words.size_bytes();
  while (left > 0) {
    const std::size_t count = std::min(left, kSliceBytes);
    const long status = call_(next, static_cast<unsigned long>(count));
    // Anything but plain success counts as failure: no other answer promises a full buffer.
    if (status != 0) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
      throw RandomSourceError("Системный источник случайных чисел не ответил (BCryptGenRandom: " +
                              std::string(code) + "). Пароль не создан.");
    }
    next += count;
    left -= count;
  }
}

}  // namespace k3yz
