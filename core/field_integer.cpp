#include "core/field_integer.h"

#include <array>

namespace k3yz {
namespace {

using Unit = char16_t;

[[noreturn]] void Reject() {
  throw ConversionError();
}

// The value of each ASCII unit as a hexadecimal digit, or 16 if it is none.
constexpr auto kHexDigits = [] {
  std::array<std::uint8_t, 128> digits{};
  for (unsigned c = 0; c < digits.size(); ++c) {
    digits[c] = c >= '0' && c <= '9'   ? static_cast<std::uint8_t>(c - '0')
                : c >= 'A' && c <= 'F' ? static_cast<std::uint8_t>(c - 'A' + 10)
                : c >= 'a' && c <= 'f' ? static_cast<std::uint8_t>(c - 'a' + 10)
                                       : 16;
  }
  return digits;
}();

unsigned HexDigit(Unit c) {
  return c < kHexDigits.size() ? kHexDigits[c] : 16;
}

// Precondition: [p, end) is what follows the prefix.
std::int32_t ReadHex(const Unit* p, const Unit* end) {
  if (p == end) {
    Reject();
  }
  while (p != end && *p == u'0') {
    ++p;
  }
  // Beyond eight significant digits the pattern exceeds FFFFFFFF, whatever the digits are.
  if (end - p > 8) {
    Reject();
  }
  std::uint32_t pattern = 0;
  for (; p != end; ++p) {
    const unsigned digit = HexDigit(*p);
    if (digit > 15) {
      Reject();
    }
    pattern = pattern << 4 | digit;
  }
  return static_cast<std::int32_t>(pattern);  // two's complement, as C++20 defines it
}

// Precondition: [p, end) is what follows the sign, if any.
std::int32_t ReadDecimal(const Unit* p, const Unit* end, bool negative) {
  if (p == end) {
    Reject();
  }
  while (p != end && *p == u'0') {
    ++p;
  }
  // Ten significant digits reach 9999999999 at most, which fits easily in 64 bits; eleven
  // are out of range whatever they are.
  if (end - p > 10) {
    Reject();
  }
  std::uint64_t magnitude = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned>(*p) - 0x30u;
    if (digit > 9) {
      Reject();
    }
    magnitude = magnitude * 10 + digit;
  }
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  if (magnitude > limit) {
    Reject();
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

const char* ConversionError::what() const noexcept {
  return "not an integer field text";
}

std::int32_t ParseFieldInteger(std::u16string_view text) {
  const Unit* p = text.data();
  const Unit* const end = p + text.size();
  while (p != end && *p == u' ') {
    ++p;
  }
  if (p == end) {
    Reject();
  }
  if (*p == u'$' || *p == u'x' || *p == u'X') {
    return ReadHex(p + 1, end);
  }
  if (*p == u'0' && end - p >= 2 && (p[1] == u'x' || p[1] == u'X')) {
    return ReadHex(p + 2, end);
  }
  const bool negative = *p == u'-';
  if (negative || *p == u'+') {
    ++p;
  }
  return ReadDecimal(p, end, negative);
}

}  // namespace k3yz
