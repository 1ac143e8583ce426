#include "core/extended_real.h"

#include <array>
#include <bit>
#include <limits>
#include <stdexcept>

#include "core/uint128.h"

namespace k3yz {
namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr int kBias = ExtendedReal::kBias;
constexpr int kMaxExponent = ExtendedReal::kMaxExponent;

constexpr ExtendedReal Infinity(bool negative) {
  return {negative, 0x7FFF, kIntegerBit};
}
constexpr ExtendedReal Zero(bool negative) {
  return {negative, 0, 0};
}
// What the x87 gives for an invalid operation ("real indefinite").
constexpr ExtendedReal DefaultNaN() {
  return {true, 0x7FFF, kIntegerBit | kQuietBit};
}

constexpr ExtendedReal Quiet(const ExtendedReal& nan) {
  return {nan.negative(), 0x7FFF, nan.significand() | kIntegerBit | kQuietBit};
}

// The x87's choice between NaN operands: a quiet one over a signalling one, then the larger
// significand, then the positive sign.
ExtendedReal PropagateNaN(const ExtendedReal& a, const ExtendedReal& b) {
  if (!b.is_nan())
    return Quiet(a);
  if (!a.is_nan())
    return Quiet(b);
  const bool a_quiet = (a.significand() & kQuietBit) != 0;
  const bool b_quiet = (b.significand() & kQuietBit) != 0;
  if (a_quiet != b_quiet)
    return Quiet(a_quiet ? a : b);
  if (a.significand() != b.significand()) {
    return Quiet(a.significand() > b.significand() ? a : b);
  }
  return Quiet(a.negative() ? b : a);
}

// A finite non-zero value as significand / 2^63 * 2^exponent with the integer bit set.
struct Unpacked {
  std::uint64_t significand;
  int exponent;
};

// Precondition: finite and non-zero.
Unpacked Unpack(const ExtendedReal& value) {
  const int shift = std::countl_zero(value.significand());
  // Biased exponent 0 has the scale of 1 (denormals), as in the hardware format.
  const int biased = value.biased_exponent() == 0 ? 1 : value.biased_exponent();
  return {value.significand() << shift, biased - kBias - shift};
}

// Rounds m / 2^127 * 2^exponent (bit 127 of m set), plus a little more when sticky, once to
// 64 bits: to nearest, ties to even. Out of range it overflows to infinity or underflows
// gradually: a denormal result is rounded once, at its own reduced precision.
ExtendedReal RoundAndPack(bool negative, int exponent, U128 m, bool sticky) {
  int biased = exponent + kBias;
  if (biased < 1) {
    const int shift = 1 - biased;
    if (shift >= 128) {
      sticky = sticky || m != 0;
      m = 0;
    } else {
      sticky = sticky || (m << (128 - shift)) != 0;
      m >>= shift;
    }
    biased = 0;
  }
  std::uint64_t kept = static_cast<std::uint64_t>(m >> 64);
  const std::uint64_t rest = static_cast<std::uint64_t>(m);
  const bool half = (rest & kIntegerBit) != 0;
  const bool beyond_half = (rest << 1) != 0 || sticky;
  if (half && (beyond_half || (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) {  // carried out of 64 bits: 1.000... * 2^(exponent + 1)
      kept = kIntegerBit;
      ++biased;
    }
  }
  if (biased == 0) {
    // A denormal that rounded up to the smallest normal shows it by its integer bit.
    return {negative, static_cast<std::uint16_t>((kept & kIntegerBit) != 0 ? 1 : 0), kept};
  }
  if (biased >= kMaxExponent)
    return Infinity(negative);
  return {negative, static_cast<std::uint16_t>(biased), kept};
}

// Exact: an integer below 2^64 fits in 64 significant bits.
ExtendedReal FromMagnitude(bool negative, std::uint64_t magnitude) {
  if (magnitude == 0)
    return Zero(negative);
  const int shift = std::countl_zero(magnitude);
  return {negative, static_cast<std::uint16_t>(kBias + 63 - shift), magnitude << shift};
}

constexpr std::array<std::uint64_t, 28> PowersOfFive() {
  std::array<std::uint64_t, 28> powers{};
  std::uint64_t power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 5;
  }
  return powers;
}

constexpr std::array<std::uint64_t, 28> kPowersOfFive = PowersOfFive();

}  // namespace

ExtendedReal ExtendedReal::FromInt64(std::int64_t value) {
  // Negating in unsigned arithmetic is defined for INT64_MIN too.
  const auto bits = static_cast<std::uint64_t>(value);
  return FromMagnitude(value < 0, value < 0 ? 0 - bits : bits);
}

ExtendedReal operator*(const ExtendedReal& left, const ExtendedReal& right) {
  if (left.is_nan() || right.is_nan())
    return PropagateNaN(left, right);
  const bool negative = left.negative() != right.negative();
  if (left.is_infinite() || right.is_infinite()) {
    if (left.is_zero() || right.is_zero())
      return DefaultNaN();
    return Infinity(negative);
  }
  if (left.is_zero() || right.is_zero())
    return Zero(negative);
  const Unpacked a = Unpack(left);
  const Unpacked b = Unpack(right);
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
  U128 product = static_cast<U128>(a.significand) * b.significand;
  int exponent = a.exponent + b.exponent;
  if ((product >> 127) != 0) {
    ++exponent;
  } else {
    product <<= 1;
  }
  return RoundAndPack(negative, exponent, product, false);
}

ExtendedReal operator/(const ExtendedReal& dividend, const ExtendedReal& divisor) {
  if (dividend.is_nan() || divisor.is_nan())
    return PropagateNaN(dividend, divisor);
  const bool negative = dividend.negative() != divisor.negative();
  if (dividend.is_infinite()) {
    return divisor.is_infinite() ? DefaultNaN() : Infinity(negative);
  }
  if (divisor.is_infinite())
    return Zero(negative);
  if (divisor.is_zero())
    return dividend.is_zero() ? DefaultNaN() : Infinity(negative);
  if (dividend.is_zero())
    return Zero(negative);
  const Unpacked a = Unpack(dividend);
  const Unpacked b = Unpack(divisor);
  // Long division in two 64-bit steps. Shifting the dividend by 63 or 64 bits puts the first
  // quotient word in [2^63, 2^64); the second word gives 64 more bits, and the last remainder
  // is the sticky bit. 128 quotient bits and a sticky bit round correctly.
  const int shift = a.significand >= b.significand ? 63 : 64;
  const U128 high_dividend = static_cast<U128>(a.significand) << shift;
  const U128 high = high_dividend / b.significand;
  const U128 low_dividend = (high_dividend % b.significand) << 64;
  const U128 low = low_dividend / b.significand;
  const bool sticky = low_dividend % b.significand != 0;
  const U128 quotient = (high << 64) | low;
  return RoundAndPack(negative, a.exponent - b.exponent + 63 - shift, quotient, sticky);
}

ExtendedReal RoundToInteger(const ExtendedReal& value) {
  if (value.is_nan())
    return Quiet(value);
  if (value.is_infinite() || value.is_zero())
    return Canonical(value);
  const Unpacked u = Unpack(value);
  if (u.exponent >= 63)
    return Canonical(value);  // no fraction bits
  if (u.exponent < -1)
    return Zero(value.negative());            // below 0.5
  const int fraction_bits = 63 - u.exponent;  // 1 to 64
  const U128 bits = u.significand;
  const U128 half = static_cast<U128>(1) << (fraction_bits - 1);
  const U128 fraction = bits & ((half << 1) - 1);
  auto integer = static_cast<std::uint64_t>(bits >> fraction_bits);
  if (fraction > half || (fraction == half && (integer & 1) != 0))
    ++integer;
  return FromMagnitude(value.negative(), integer);
}

std::uint64_t TruncatedMagnitude(const ExtendedReal& value) {
  if (value.is_nan())
    return 0;
  if (value.is_infinite())
    return std::numeric_limits<std::uint64_t>::max();
  if (value.is_zero())
    return 0;
  const Unpacked u = Unpack(value);
  if (u.exponent < 0)
    return 0;
  if (u.exponent > 63)
    return std::numeric_limits<std::uint64_t>::max();
  return u.significand >> (63 - u.exponent);
}

ExtendedReal Canonical(const ExtendedReal& value) {
  if (value.biased_exponent() != 0 && value.biased_exponent() != kMaxExponent &&
      (value.significand() & kIntegerBit) != 0) {
    return value;  // normal already
  }
  if (value.is_nan())
    return Quiet(value);
  if (value.is_infinite())
    return Infinity(value.negative());
  if (value.is_zero())
    return Zero(value.negative());
  const Unpacked u = Unpack(value);
  return RoundAndPack(value.negative(), u.exponent, static_cast<U128>(u.significand) << 64, false);
}

ExtendedReal PowerOfTen(int n) {
  if (n < 0 || n > 27)
    throw std::out_of_range("PowerOfTen: n outside 0..27");
  const std::uint64_t five = kPowersOfFive[static_cast<std::size_t>(n)];
  const int shift = std::countl_zero(five);
  return {false, static_cast<std::uint16_t>(kBias + 63 - shift + n), five << shift};
}

}  // namespace k3yz
