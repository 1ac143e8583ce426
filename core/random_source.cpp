/*
 * Fills words from the kernel's getrandom, byte by byte count, looping until the whole span is
 * written or a call fails.
 */
#include "core/random_source.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace k3yz {
namespace {

ssize_t KernelGetRandom(void* buffer, std::size_t length, unsigned flags) {
  return ::getrandom(buffer, length, flags);
}

}  // namespace

SystemRandomSource::SystemRandomSource() : call_(&KernelGetRandom) {}

void SystemRandomSource::Fill(std::span<std::uint64_t> words) {
  auto* next = reinterpret_cast<unsigned char*>(words.data());
  std::size_t left = words.size_bytes();
  while (left > 0) {
    // Flags 0: the kernel's pool, blocking only until it has been seeded once at boot.
    const ssize_t got = call_(next, left, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // Zero bytes count as failure too, or the loop would never end; such a call sets no errno,
    // hence EIO.
    if (got <= 0) {
      const int error = got < 0 ? errno : EIO;
      throw RandomSourceError("Системный источник случайных чисел не ответил (getrandom: " +
                              std::string(strerrorname_np(error) ? strerrorname_np(error) : "?") +
                              "). Пароль не создан.");
    }
    // A short read may stop inside a word; the next call goes on from that byte.
    const auto count = static_cast<std::size_t>(got);
    next += count;
    left -= count;
  }
}

}  // namespace k3yz
