#pragma once

#include <string>
#include <string_view>

namespace k3yz::testing {

// The tests' own UTF-8, for the Basic Multilingual Plane only (every character of the sets and
// of the window's texts), apart from the program's encoder so that it can check it.
inline std::string Utf8Bmp(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace k3yz::testing
