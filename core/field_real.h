#pragma once

#include <string>
#include <string_view>

#include "core/extended_real.h"

namespace k3yz {

// The text of a numeric output field: at most 15 significant digits, no trailing zeros,
// positional for rounded magnitudes from 0.0001 up to below 10^15, else d.dddE±x; uses the
// current decimal separator. Zero of either sign gives "0". Every finite value gets its text:
// where the scaling power of ten is not exact in 64 bits (magnitudes below about 1.2E-10 or
// from about 1.4E45, denormals included) the 18-digit approximation is formed exactly instead.
// Infinity gives "INF" or "-INF", NaN "NAN".
std::u16string FormatFieldReal(const ExtendedReal& value);

// The same with an explicit separator (pure).
std::u16string FormatFieldReal(const ExtendedReal& value, char16_t separator);

// The separator FormatFieldReal uses now; "." until LoadDecimalSeparator finds another.
char16_t DecimalSeparator();

// Re-reads the separator of the user's numeric locale from the environment (LC_ALL,
// LC_NUMERIC, LANG): exactly one character, else ".". Leaves the process's locale alone.
void LoadDecimalSeparator();

// The one character that text, encoded in codeset (an iconv name), spells; else ".".
// The decoding of LoadDecimalSeparator, apart so that it can be checked without locales.
char16_t DecodeSeparator(std::string_view text, const char* codeset);

}  // namespace k3yz
