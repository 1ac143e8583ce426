#pragma once

#include <string_view>

namespace k3yz {

// Windows: the separator that the user locale's LOCALE_SDECIMAL text spells, exactly one
// character of the Basic Multilingual Plane, else ".". The rule of LoadDecimalSeparator there,
// apart so that it can be checked without changing the user's settings.
char16_t SeparatorFromLocaleText(std::u16string_view text);

}  // namespace k3yz
