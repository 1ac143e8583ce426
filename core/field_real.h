#pragma once

#include <string>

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

}  // namespace k3yz
