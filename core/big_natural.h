#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/uint128.h"

namespace k3yz {

// A factor made ready for BigNatural::MultiplyByPower: `base` and, from base 2 on, its largest
// power below 2^64, base^per_chunk. Made once, at compile time where the base is a constant.
struct PowerBase {
  constexpr explicit PowerBase(std::uint64_t factor) : base(factor), chunk(factor) {
    while (base >= 2 && chunk <= std::numeric_limits<std::uint64_t>::max() / base) {
      chunk *= base;
      ++per_chunk;
    }
  }

  std::uint64_t base;
  std::uint64_t chunk;
  std::int64_t per_chunk = 1;
};

// A natural number of any size, in 64-bit limbs, least significant first, with no leading zero
// limb (zero has none): just enough for the number display's exact scaling and the strength
// verdict's exact comparison.
class BigNatural {
 public:
  explicit BigNatural(std::uint64_t value);

  void MultiplyBy(std::uint64_t factor);

  // Multiplies by base^exponent (by 1 for exponent <= 0), a limb's worth of factors at a time.
  void MultiplyByPower(const PowerBase& base, std::int64_t exponent);

  // Multiplies by 2^bits. Precondition: bits >= 0.
  void ShiftLeft(int bits);

  // Precondition: *this >= other.
  void Subtract(const BigNatural& other);

  // The number of bits up to the highest set one; 0 for zero.
  int BitLength() const;

  // (*this >> offset) mod 2^128. Precondition: offset >= 0.
  U128 BitsFrom(int offset) const;

  // -1, 0 or 1 as a is less than, equal to or greater than b.
  friend int Compare(const BigNatural& a, const BigNatural& b);

 private:
  std::vector<std::uint64_t> limbs_;
};

// Small and called often: inline.

inline BigNatural::BigNatural(std::uint64_t value) {
  if (value != 0) {
    limbs_.push_back(value);
  }
}

inline int BigNatural::BitLength() const {
  if (limbs_.empty()) {
    return 0;
  }
  return static_cast<int>(64 * limbs_.size()) - std::countl_zero(limbs_.back());
}

inline U128 BigNatural::BitsFrom(int offset) const {
  const auto word = static_cast<std::size_t>(offset / 64);
  const int rest = offset % 64;
  const auto limb = [this](std::size_t i) { return i < limbs_.size() ? limbs_[i] : 0; };
  const auto part = [&](std::size_t i) {
    return rest == 0 ? limb(i) : (limb(i) >> rest) | (limb(i + 1) << (64 - rest));
  };
  return (static_cast<U128>(part(word + 1)) << 64) | part(word);
}

inline int Compare(const BigNatural& a, const BigNatural& b) {
  if (a.limbs_.size() != b.limbs_.size()) {
    return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  }
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) {
      return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
  }
  return 0;
}

}  // namespace k3yz
