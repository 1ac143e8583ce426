#pragma once

#include <string_view>

namespace k3yz {

// The separator FormatFieldReal uses now; "." until LoadDecimalSeparator finds another.
char16_t DecimalSeparator();

// Re-reads the separator of the user's numeric locale from the environment (LC_ALL,
// LC_NUMERIC, LANG): exactly one character, else ".". Leaves the process's locale alone. On
// Windows the user locale's own (core/decimal_separator_windows.h).
void LoadDecimalSeparator();

// The one character that text, encoded in codeset (an iconv name), spells; else ".".
// The decoding of LoadDecimalSeparator on Linux, apart so that it can be checked without locales.
char16_t DecodeSeparator(std::string_view text, const char* codeset);

}  // namespace k3yz
