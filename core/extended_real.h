#pragma once

#include <cstdint>

namespace k3yz {

// An 80-bit extended real: (-1)^negative * significand * 2^(biased_exponent - 16383 - 63),
// with the integer bit explicit as the top bit of the significand. Implemented in software,
// so every result is the same on every CPU: each operation rounds once to 64 significant bits,
// to nearest, ties to even.
class ExtendedReal {
 public:
  // +0.
  constexpr ExtendedReal() = default;
  // Exactly the given fields.
  constexpr ExtendedReal(bool negative, std::uint16_t biased_exponent, std::uint64_t significand)
      : negative_(negative), biased_exponent_(biased_exponent), significand_(significand) {}

  // Exact: every signed 64-bit integer fits in 64 significant bits.
  static ExtendedReal FromInt64(std::int64_t value);

  constexpr bool negative() const { return negative_; }
  constexpr std::uint16_t biased_exponent() const { return biased_exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  friend constexpr bool operator==(const ExtendedReal&, const ExtendedReal&) = default;

 private:
  bool negative_ = false;
  std::uint16_t biased_exponent_ = 0;
  std::uint64_t significand_ = 0;
};

// Quotient rounded once.
ExtendedReal operator/(const ExtendedReal& dividend, const ExtendedReal& divisor);

// The extended value nearest to 10^-7 (it lies just below 10^-7).
inline constexpr ExtendedReal GuessProbability{false, 0x3FE7, 0xD6BF94D5E57A42BCull};

}  // namespace k3yz
