#pragma once

#include <cstdint>

namespace k3yz {

// An 80-bit extended real: (-1)^negative * significand * 2^(biased_exponent - 16383 - 63),
// with the integer bit explicit as the top bit of the significand. Implemented in software,
// so every result is the same on every CPU: each operation rounds once to 64 significant bits,
// to nearest, ties to even.
//
// Every bit pattern means something, as on the x87: biased exponent 0 is read as 1 (denormals);
// a clear integer bit with another exponent is read by the formula above; biased exponent 7FFF
// is infinity with significand 0 or 8000000000000000, else NaN. Results are always canonical:
// normal with the integer bit set, denormal, zero, infinity or a quiet NaN. A result too large
// becomes infinity; a tiny one is rounded once to a denormal or zero (gradual underflow).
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

  constexpr bool is_nan() const {
    return biased_exponent_ == kMaxExponent && (significand_ << 1) != 0;
  }
  constexpr bool is_infinite() const {
    return biased_exponent_ == kMaxExponent && (significand_ << 1) == 0;
  }
  // Either sign, any exponent below 7FFF.
  constexpr bool is_zero() const { return significand_ == 0 && biased_exponent_ != kMaxExponent; }

  friend constexpr bool operator==(const ExtendedReal&, const ExtendedReal&) = default;

  static constexpr std::uint16_t kMaxExponent = 0x7FFF;
  static constexpr std::uint16_t kBias = 16383;

 private:
  bool negative_ = false;
  std::uint16_t biased_exponent_ = 0;
  std::uint64_t significand_ = 0;
};

// Quotient rounded once.
ExtendedReal operator/(const ExtendedReal& dividend, const ExtendedReal& divisor);

// Product rounded once.
ExtendedReal operator*(const ExtendedReal& left, const ExtendedReal& right);

// Exact: only the sign changes (NaN included).
constexpr ExtendedReal operator-(const ExtendedReal& value) {
  return {!value.negative(), value.biased_exponent(), value.significand()};
}
constexpr ExtendedReal Abs(const ExtendedReal& value) {
  return {false, value.biased_exponent(), value.significand()};
}

// The nearest integer, ties to even; the sign is kept (-0.25 gives -0). NaN and infinity
// come back as they are (NaN quieted).
ExtendedReal RoundToInteger(const ExtendedReal& value);

// |value| with its fraction cut off, saturated at 2^64 - 1 (infinity too); 0 for NaN.
std::uint64_t TruncatedMagnitude(const ExtendedReal& value);

// The same value with canonical fields (see the class comment).
ExtendedReal Canonical(const ExtendedReal& value);

// 10^n exactly, for 0 <= n <= 27 (5^27 < 2^64, so each fits in 64 significant bits); so
// value * PowerOfTen(n) and value / PowerOfTen(n) are rounded once. Throws std::out_of_range
// for any other n.
ExtendedReal PowerOfTen(int n);

// The extended value nearest to 10^-7 (it lies just below 10^-7).
inline constexpr ExtendedReal GuessProbability{false, 0x3FE7, 0xD6BF94D5E57A42BCull};

}  // namespace k3yz
