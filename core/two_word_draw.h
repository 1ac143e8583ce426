#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "core/uint128.h"

namespace k3yz {

namespace detail {
// The word of twice a half's width.
template <class Half>
struct Wider;
template <>
struct Wider<std::uint8_t> {
  using type = std::uint16_t;
};
template <>
struct Wider<std::uint64_t> {
  using type = U128;
};
}  // namespace detail

// Turns pairs of uniform words into integers uniform on [0, range), many per pair.
//
// A pair (high, low) of W-bit words is the 2W-bit word X = high * 2^W + low. X stands for the
// batch of `batch()` base-`range` digits of floor(X * M / 2^2W), M = range^batch, and is
// rejected when (X * M) mod 2^2W < 2^2W mod M (Lemire's multiply-and-reject), which makes the
// batch exactly uniform over [0, M). The batch size is chosen to waste the fewest bits per
// value, rejections included: for 11, 129 and 274 values a pair of 64-bit words spends 1.001,
// 1.075 and 1.058 times the entropy bound in random bits; one word alone would spend 1.10, 1.14
// and 1.13.
//
// Working on 2W bits at every digit would cost two multiplications a digit. Instead, `Split`
// turns an accepted X into two or three W-bit fractions whose digits, one fraction after the
// other, are exactly the batch's; a fraction's digits come out most significant first by
// repeated multiplication, with no division: f * range = d1 * 2^W + r1, r1 * range = d2 * 2^W +
// r2, and so on. For a chunk of d digits, m = range^d < 2^W: floor(X * m / 2^2W) =
// floor(f * m / 2^W) for the fraction f = high + c, where the carry c is 1 exactly when
// (high * m mod 2^W) + floor(low * m / 2^W) >= 2^W (the low word adds less than one to a value
// whose fractional part it can only push past an integer once); X * m mod 2^2W goes on to the
// next chunk. f never overflows: high = 2^W - 1 gives no carry.
template <class Half>
class TwoWordDraw {
 public:
  using Whole = typename detail::Wider<Half>::type;
  static constexpr int kHalfBits = std::numeric_limits<Half>::digits;
  // At most this many fractions per pair: range^(2d + 2) >= 2^2W when range^(d + 1) >= 2^W.
  static constexpr int kMaxFractions = 3;

  // Precondition: range >= 2. The batch is split into fractions so that the fewest steps of
  // `chunk` digits (plus single digits) and splits expand it.
  explicit TwoWordDraw(Half range, int chunk = 1) : range_(range) {
    if (range < 2 || chunk < 1) {
      throw std::invalid_argument("bounded draw needs a range of at least 2");
    }
    // The most digits one fraction can hold: range^digits < 2^W.
    Half power = 1;
    while (power <= std::numeric_limits<Half>::max() / range) {
      power = static_cast<Half>(power * range);
      ++fraction_digits_;
    }
    ChooseBatch();
    ChooseFractions(chunk);
  }

  Half range() const { return range_; }
  // How many values one accepted pair gives.
  int batch() const { return batch_; }
  // The share of pairs that are accepted.
  double acceptance() const { return 1.0 - static_cast<double>(threshold_) / TwoToTheWholeBits(); }
  // A pair is accepted when X * range^batch mod 2^2W is at least this (= 2^2W mod range^batch).
  Whole threshold() const { return threshold_; }
  // How many fractions Split makes, and how many digits fraction i holds (they add up to batch).
  int fractions() const { return fractions_; }
  int fraction_digits(int i) const { return digits_[static_cast<std::size_t>(i)]; }

  // Whether the pair stands for a batch; about acceptance() of all pairs do.
  bool Accepts(Half high, Half low) const {
    const Whole word = static_cast<Whole>((Whole{high} << kHalfBits) | low);
    return static_cast<Whole>(Calc{word} * span_) >= threshold_;
  }

  // Writes fractions() fractions of the pair to out[0], out[1], ... and returns whether the
  // pair is accepted (as Accepts): the last chunk leaves X * M mod 2^2W, which decides it.
  bool Split(Half high, Half low, Half* out) const {
    for (int i = 0; i < fractions_ && i < kMaxFractions; ++i) {
      const Half m = multipliers_[static_cast<std::size_t>(i)];
      const Half top = static_cast<Half>(Calc{high} * m);
      const Whole bottom = static_cast<Whole>(Calc{low} * m);
      const Half sum = static_cast<Half>(top + static_cast<Half>(bottom >> kHalfBits));
      out[i] = static_cast<Half>(high + (sum < top ? 1 : 0));
      high = sum;
      low = static_cast<Half>(bottom);
    }
    return static_cast<Whole>((Whole{high} << kHalfBits) | low) >= threshold_;
  }

  // The next `digits` digits of a fraction as one number below range^digits, most significant
  // first: floor(fraction * multiplier / 2^W), where multiplier = range^digits; the fraction
  // keeps the rest.
  static Half NextDigits(Half& fraction, Half multiplier) {
    const Whole product = static_cast<Whole>(Calc{fraction} * multiplier);
    fraction = static_cast<Half>(product);
    return static_cast<Half>(product >> kHalfBits);
  }

  // range^digits. Precondition: digits <= fraction_digits for the result to fit.
  Half Power(int digits) const {
    Half power = 1;
    for (int i = 0; i < digits; ++i) {
      power = static_cast<Half>(power * range_);
    }
    return power;
  }

 private:
  // The batch that wastes the fewest bits per value, rejections included. The share rejected,
  // (2^2W mod M) / 2^2W = frac(q) / q with q = 2^2W / M, is scored in floating point: its
  // rounding can at most pick the other of two nearly equal batches, and every batch is exact;
  // where q is too large for frac(q) to mean anything, the share is below 2^-52 anyway. Only
  // the chosen threshold is computed exactly, once: a division of 2W bits is slow.
  void ChooseBatch() {
    double best_score = 0;
    Whole span = 1;
    double quotient = TwoToTheWholeBits();  // 2^2W / span
    const double inverse = 1.0 / static_cast<double>(range_);
    for (int batch = 1; span <= std::numeric_limits<Whole>::max() / range_; ++batch) {
      span = static_cast<Whole>(Calc{span} * range_);
      quotient *= inverse;
      const double rejected = (quotient - std::floor(quotient)) / quotient;
      const double score = batch * (1.0 - rejected);
      if (score > best_score) {
        best_score = score;
        batch_ = batch;
        span_ = span;
      }
    }
    // = 2^2W mod span, computed in 2W bits as (2^2W - span) mod span.
    threshold_ = static_cast<Whole>(Calc{static_cast<Whole>(Whole{0} - span_)} % span_);
  }

  // Digits per fraction, each at most fraction_digits_, that add up to the batch with the
  // fewest multiplications: a step per chunk, per single digit left over and per fraction.
  // Shortening a fraction by a chunk or more never saves a step, so a few lengths below the
  // longest are tried (chunk <= 4), the longest first.
  void ChooseFractions(int chunk) {
    const int most = fraction_digits_;
    if (chunk == 1) {  // a step per digit: the fewest fractions, the longest first
      for (int left = batch_; left > 0; left -= digits_[static_cast<std::size_t>(fractions_++)]) {
        digits_[static_cast<std::size_t>(fractions_)] = std::min(left, most);
      }
      SetMultipliers();
      return;
    }
    const auto steps = [&](int digits) { return digits / chunk + digits % chunk; };
    const int shortest = std::max(1, most - 4);
    int best = std::numeric_limits<int>::max();
    for (int first = std::min(most, batch_); first >= std::min(shortest, batch_); --first) {
      for (int second = std::min(most, batch_ - first); second >= 0; --second) {
        if (second > 0 && second < shortest && second != batch_ - first) {
          continue;
        }
        const int third = batch_ - first - second;
        if (third > most || (second == 0 && third > 0)) {
          continue;
        }
        const std::array<int, kMaxFractions> digits{first, second, third};
        int cost = 0;
        int count = 0;
        for (const int d : digits) {
          if (d > 0) {
            cost += steps(d) + 1;
            ++count;
          }
        }
        if (cost < best) {
          best = cost;
          fractions_ = count;
          digits_ = digits;
        }
      }
    }
    SetMultipliers();
  }

  void SetMultipliers() {
    for (int i = 0; i < fractions_; ++i) {
      multipliers_[static_cast<std::size_t>(i)] = Power(digits_[static_cast<std::size_t>(i)]);
    }
  }

  // Products in at least unsigned int, so that narrow halves are not promoted to int.
  using Calc = std::common_type_t<Whole, unsigned>;

  static double TwoToTheWholeBits() { return std::ldexp(1.0, 2 * kHalfBits); }

  Half range_;
  int fraction_digits_ = 0;
  int batch_ = 1;
  Whole span_ = 1;
  Whole threshold_ = 0;
  int fractions_ = 0;
  std::array<int, kMaxFractions> digits_{};
  std::array<Half, kMaxFractions> multipliers_{};
};

extern template class TwoWordDraw<std::uint64_t>;

}  // namespace k3yz
