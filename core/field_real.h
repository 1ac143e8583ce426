#pragma once

#include <string>

#include "core/extended_real.h"

namespace k3yz {

// The text of a numeric output field: at most 15 significant digits, no trailing zeros,
// positional for rounded magnitudes from 0.0001 up to below 10^15, else d.dddE±x; uses the
// current decimal separator.
std::u16string FormatFieldReal(const ExtendedReal& value);

// The same with an explicit separator (pure).
std::u16string FormatFieldReal(const ExtendedReal& value, char16_t separator);

// The separator FormatFieldReal uses now; "." until LoadDecimalSeparator finds another.
char16_t DecimalSeparator();

// Re-reads the separator of the user's numeric locale from the environment (LC_ALL,
// LC_NUMERIC, LANG): exactly one character, else ".". Leaves the process's locale alone.
void LoadDecimalSeparator();

}  // namespace k3yz
