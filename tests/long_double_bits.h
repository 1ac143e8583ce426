#pragma once

// Test helpers: the hardware 80-bit long double of x86-64 as an independent oracle for
// ExtendedReal, and readable bits for failure messages.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "core/extended_real.h"

namespace k3yz {

// True where long double is the very format of ExtendedReal (x87 extended).
inline constexpr bool kHardwareExtended = std::numeric_limits<long double>::digits == 64 &&
                                          std::numeric_limits<long double>::max_exponent == 16384;

// "+3FFF:8000000000000000": sign, biased exponent, significand.
inline std::string Bits(const ExtendedReal& value) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%04X:%016llX", value.negative() ? '-' : '+',
                static_cast<unsigned>(value.biased_exponent()),
                static_cast<unsigned long long>(value.significand()));
  return text;
}

inline void PrintTo(const ExtendedReal& value, std::ostream* out) {
  *out << Bits(value);
}

// Precondition for both: kHardwareExtended (little-endian: significand, then sign and exponent).
inline long double ToLongDouble(const ExtendedReal& value) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = value.significand();
  const auto top =
      static_cast<std::uint16_t>((value.negative() ? 0x8000 : 0) | value.biased_exponent());
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &top, 2);
  long double result;
  std::memcpy(&result, bytes, sizeof result);
  return result;
}

inline ExtendedReal FromLongDouble(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&top, bytes + 8, 2);
  return {(top & 0x8000) != 0, static_cast<std::uint16_t>(top & 0x7FFF), significand};
}

}  // namespace k3yz
