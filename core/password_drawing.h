#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/random_source.h"

namespace k3yz {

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

// Appends `PassLength` characters to `Password`, each drawn as k uniform over 0..N
// (N = Alphabet's length), k = 0 taken as 1, the character at position k (from 1) appended.
// Nothing is drawn, and the source is not asked, when PassLength <= 0 or the alphabet is empty.
// Reads the source in blocks of at most 64 KiB and never more words than it uses; wipes them.
// On any error (random source, memory) `Password` is left as it was: never half-drawn.
void DrawPassword(std::u16string_view Alphabet, std::int32_t PassLength, std::u16string& Password,
                  RandomSource& source);

// Overwrites the characters of `text`, then empties it and frees its buffer, so a password
// does not linger and its memory is available again.
void WipeText(std::u16string& text);

}  // namespace k3yz
