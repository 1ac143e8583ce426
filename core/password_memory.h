#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "core/memory_gauge.h"

namespace k3yz {

// The draw reads the random source in blocks of this many bytes: large enough that the system
// call's fixed cost is lost in the copy, small enough to stay in cache.
inline constexpr std::size_t kRandomBlockBytes = 64 * 1024;

// A password of the asked length does not fit in memory. Nothing was drawn.
class PasswordMemoryError : public std::runtime_error {
 public:
  explicit PasswordMemoryError(std::int64_t length);
  // Also says how much the password needs and how much the system has.
  PasswordMemoryError(std::int64_t length, std::uint64_t needed, std::uint64_t available);

  // What the message says, for a caller that words it in another language. Needed and
  // available bytes are 0 when the allocation itself failed.
  std::int64_t length() const { return length_; }
  std::uint64_t needed() const { return needed_; }
  std::uint64_t available() const { return available_; }

 private:
  std::int64_t length_;
  std::uint64_t needed_ = 0;
  std::uint64_t available_ = 0;
};

// Bytes a password of `length` characters costs while it is drawn and shown: the password, one
// block of random words, and `kept_per_character` bytes a character that the caller keeps beside
// it or will need for it (the window: its field's copy and the UTF-8 a paste asks for; the
// command line nothing).
std::uint64_t PasswordCost(std::int64_t length, std::uint64_t kept_per_character);

// Passwords that cost this much or less are always drawn: asking the system for its estimate
// costs tens of microseconds, more than the draw, and an allocation failure is reported all the
// same. The window's copies and conversions of a password follow the same rule.
inline constexpr std::uint64_t kAlwaysAffordable = 16u << 20;

// Refuses up front, with PasswordMemoryError for a password of `length` characters, a draw
// that needs `needed` bytes more than the system can give; asks nothing when that is affordable.
void CheckMemoryFits(std::int64_t length, std::uint64_t needed, MemoryGauge& memory);

// Refuses up front, with PasswordMemoryError, a length whose password (PasswordCost with
// `kept_per_character`) the system cannot hold, so that nothing is half-drawn and the window is
// not pushed into swapping. Asks nothing when nothing would be drawn (PassLength <= 0 or the
// alphabet empty) or the cost is affordable.
void CheckPasswordFits(std::u16string_view Alphabet, std::int32_t PassLength, MemoryGauge& memory,
                       std::uint64_t kept_per_character);

}  // namespace k3yz
