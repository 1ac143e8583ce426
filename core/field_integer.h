#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

namespace k3yz {

// A field text that is not an integer of the accepted syntax. Carries no value.
class ConversionError : public std::exception {
 public:
  const char* what() const noexcept override;
};

// Reads a field's whole text as a signed 32-bit integer, or throws ConversionError.
//
// Accepted, and nothing else:
//   blanks*  [+|-] digit+                      decimal, -2147483648..2147483647
//   blanks*  ($ | x | X | 0x | 0X) hexdigit+   a 32-bit pattern <= FFFFFFFF, taken as two's
//   complement
// where blanks are U+0020 only, digits 0-9, hexdigits 0-9 A-F a-f (leading zeros free in both
// forms). Nothing may follow the digits. Pure: no locale, no state, no allocation.
std::int32_t ParseFieldInteger(std::u16string_view text);

}  // namespace k3yz
