#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace k3yz::testing {

// The integer field syntax written again, plainly and apart from the program's parser, so that
// tests can check it: explicit character-class checks on a narrow copy, then the range decided
// by comparing digit strings, so no fixed-width arithmetic happens before the value is known to
// fit. nullopt for a rejected text.
inline std::optional<std::int32_t> FieldIntegerModel(std::u16string_view text) {
  constexpr std::string_view kAllowed = " +-$xX0123456789ABCDEFabcdef";
  std::string s(text.size(), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 0x7F || kAllowed.find(static_cast<char>(text[i])) == std::string_view::npos) {
      return std::nullopt;
    }
    s[i] = static_cast<char>(text[i]);
  }
  std::size_t at = 0;
  while (at < s.size() && s[at] == ' ') {
    ++at;
  }
  if (at == s.size()) {
    return std::nullopt;
  }
  bool hex = false;
  bool negative = false;
  if (s.compare(at, 2, "0x") == 0 || s.compare(at, 2, "0X") == 0) {
    hex = true;
    at += 2;
  } else if (s[at] == '$' || s[at] == 'x' || s[at] == 'X') {
    hex = true;
    at += 1;
  } else if (s[at] == '+' || s[at] == '-') {
    negative = s[at] == '-';
    at += 1;
  }
  const std::string_view valid = hex ? "0123456789ABCDEFabcdef" : "0123456789";
  if (at == s.size() || s.find_first_not_of(valid, at) != std::string::npos) {
    return std::nullopt;
  }
  while (at + 1 < s.size() && s[at] == '0') {
    ++at;
  }
  for (std::size_t i = at; i < s.size(); ++i) {
    s[i] = static_cast<char>(s[i] >= 'A' && s[i] <= 'F' ? s[i] - 'A' + 'a' : s[i]);
  }
  const std::string_view digits = std::string_view(s).substr(at);
  const std::string_view bound = hex ? "ffffffff" : negative ? "2147483648" : "2147483647";
  // Equal lengths and no leading zeros: string order is numeric order ('0'-'9' sort before 'a').
  if (digits.size() > bound.size() || (digits.size() == bound.size() && digits > bound)) {
    return std::nullopt;
  }
  const unsigned long long magnitude = std::strtoull(s.c_str() + at, nullptr, hex ? 16 : 10);
  if (hex) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  }
  const auto value = static_cast<long long>(magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace k3yz::testing
