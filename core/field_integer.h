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
//   blank*  [+|-] digit+                       decimal, value -2147483648..2147483647
//   blank*  ($ | x | X | 0x | 0X) hexdigit+    a 32-bit pattern 0..FFFFFFFF, taken as two's
//                                              complement (80000000..FFFFFFFF give negatives)
// where blank is U+0020 only, digit is 0-9, hexdigit is 0-9 A-F a-f in any mix of case, and
// leading zeros are free in both forms (010 is ten, not eight).
// Rejected: the empty or all-blank text; a sign or prefix with no digit behind it; a sign before
// a prefix; a blank after the leading ones; anything behind the digits; any unit outside the
// characters above wherever it stands (tab, no-break space, NUL, non-ASCII digits or letters,
// surrogates); a value out of range, which is never clamped or wrapped (2147483648 is rejected,
// $80000000 is -2147483648).
// Pure: no locale, no state, no allocation; the same text always gives the same outcome.
std::int32_t ParseFieldInteger(std::u16string_view text);

}  // namespace k3yz
