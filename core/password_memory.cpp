/*
 * Decides whether a password fits in memory before it is drawn, and words the refusal.
 * CheckPasswordFits turns a length into bytes through PasswordCost and passes them to
 * CheckMemoryFits, which asks the gauge only above the affordable limit and throws with both
 * figures when the need is greater.
 */
#include "core/password_memory.h"

#include <string>

namespace k3yz {

PasswordMemoryError::PasswordMemoryError(std::int64_t length)
    : std::runtime_error("Недостаточно памяти для пароля длиной " + std::to_string(length) +
                         " символов."),
      length_(length) {}

// The shift by 20 rounds down to whole MiB for the message, so 17000000 bytes read as 16; the
// fields keep the exact bytes.
PasswordMemoryError::PasswordMemoryError(std::int64_t length, std::uint64_t needed,
                                         std::uint64_t available)
    : std::runtime_error("Недостаточно памяти для пароля длиной " + std::to_string(length) +
                         " символов: нужно " + std::to_string(needed >> 20) + " МиБ, доступно " +
                         std::to_string(available >> 20) + " МиБ."),
      length_(length),
      needed_(needed),
      available_(available) {}

std::uint64_t PasswordCost(std::int64_t length, std::uint64_t kept_per_character) {
  if (length <= 0) {
    return 0;
  }
  // With 2 kept bytes, 1000000 characters cost 4 * 1000000 + 65536 = 4065536 bytes.
  return (sizeof(char16_t) + kept_per_character) * static_cast<std::uint64_t>(length) +
         kRandomBlockBytes;
}

void CheckPasswordFits(std::u16string_view Alphabet, std::int32_t PassLength, MemoryGauge& memory,
                       std::uint64_t kept_per_character) {
  if (PassLength <= 0 || Alphabet.empty()) {
    return;
  }
  CheckMemoryFits(PassLength, PasswordCost(PassLength, kept_per_character), memory);
}

void CheckMemoryFits(std::int64_t length, std::uint64_t needed, MemoryGauge& memory) {
  if (needed <= kAlwaysAffordable) {
    return;
  }
  const std::uint64_t available = memory.AvailableBytes();
  if (needed > available) {
    throw PasswordMemoryError(length, needed, available);
  }
}

}  // namespace k3yz
