/*
 * Does exact arithmetic on a vector of 64-bit limbs, carrying from the lowest limb up. Each
 * operation keeps the top limb nonzero, because Compare looks at the limb count first and
 * BitLength reads the top limb.
 */
#include "core/big_natural.h"

namespace k3yz {

void BigNatural::MultiplyBy(std::uint64_t factor) {
  if (factor == 0) {
    limbs_.clear();
    return;
  }
  // A pointer walk, not an iterator: quick in debug builds too.
  U128 carry = 0;
  for (std::uint64_t *limb = limbs_.data(), *end = limb + limbs_.size(); limb != end; ++limb) {
    // Cannot overflow: (2^64 - 1)^2 plus a carry below 2^64 stays under 2^128.
    carry += static_cast<U128>(*limb) * factor;
    *limb = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  if (carry != 0) {
    limbs_.push_back(static_cast<std::uint64_t>(carry));
  }
}

void BigNatural::MultiplyByPower(const PowerBase& base, std::int64_t exponent) {
  if (exponent <= 0 || base.base == 1) {
    return;
  }
  if (base.base == 0) {
    limbs_.clear();
    return;
  }
  for (; exponent >= base.per_chunk; exponent -= base.per_chunk) {
    MultiplyBy(base.chunk);
  }
  if (exponent > 0) {
    // Fewer than per_chunk factors remain, so their product fits in 64 bits: 10^40 takes two
    // chunks of 10^19, then 100.
    std::uint64_t rest = base.base;
    for (; exponent > 1; --exponent) {
      rest *= base.base;
    }
    MultiplyBy(rest);
  }
}

void BigNatural::ShiftLeft(int bits) {
  if (limbs_.empty()) {
    return;
  }
  const auto words = static_cast<std::size_t>(bits / 64);
  const int rest = bits % 64;
  // With `rest` 0 the carry would need a shift by 64, which is undefined.
  if (rest != 0) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t next = limb >> (64 - rest);
      limb = (limb << rest) | carry;
      carry = next;
    }
    if (carry != 0) {
      limbs_.push_back(carry);
    }
  }
  limbs_.insert(limbs_.begin(), words, 0);
}

void BigNatural::Subtract(const BigNatural& other) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint64_t subtrahend = i < other.limbs_.size() ? other.limbs_[i] : 0;
    const std::uint64_t difference = limbs_[i] - subtrahend - borrow;
    // Equal limbs borrow again only if the limb below did.
    borrow = (limbs_[i] < subtrahend || (limbs_[i] == subtrahend && borrow != 0)) ? 1 : 0;
    limbs_[i] = difference;
  }
  while (!limbs_.empty() && limbs_.back() == 0) {
    limbs_.pop_back();
  }
}

}  // namespace k3yz
