#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>

#include "core/uint128.h"

namespace k3yz {

namespace detail {
template <class Word>
struct Wider;
template <>
struct Wider<std::uint16_t> {
  using type = std::uint32_t;
};
template <>
struct Wider<std::uint32_t> {
  using type = std::uint64_t;
};
template <>
struct Wider<std::uint64_t> {
  using type = U128;
};
}  // namespace detail

// Turns uniform words into integers uniform on [0, range), several per word.
//
// A word w stands for the batch of `batch()` base-`range` digits of floor(w * M / 2^W), where
// M = range^batch and W is the word's width. Lemire's multiply-and-reject makes that batch
// exactly uniform over [0, M): w is rejected when (w * M) mod 2^W < 2^W mod M. The digits come
// out most significant first by repeated multiplication, with no division:
//   w * range = d1 * 2^W + r1,  r1 * range = d2 * 2^W + r2,  …   (and r_batch = w * M mod 2^W).
// The batch size is chosen to waste the fewest bits per value, rejections included.
template <class Word>
class BatchedBoundedDraw {
 public:
  using Wide = typename detail::Wider<Word>::type;
  static constexpr int kWordBits = std::numeric_limits<Word>::digits;

  // Precondition: range >= 2.
  explicit BatchedBoundedDraw(Word range) : range_(range) {
    if (range < 2) {
      throw std::invalid_argument("bounded draw needs a range of at least 2");
    }
    double best_score = 0;
    Word span = 1;
    for (int batch = 1; span <= std::numeric_limits<Word>::max() / range; ++batch) {
      span = static_cast<Word>(span * range);
      const Word threshold = RejectionThreshold(span);
      const double accepted = 1.0 - static_cast<double>(threshold) / TwoToTheWordBits();
      const double score = batch * accepted;
      if (score > best_score) {
        best_score = score;
        batch_ = batch;
        span_ = span;
        threshold_ = threshold;
      }
    }
  }

  Word range() const { return range_; }
  // How many values one accepted word gives.
  int batch() const { return batch_; }
  // The share of words that are accepted.
  double acceptance() const { return 1.0 - static_cast<double>(threshold_) / TwoToTheWordBits(); }

  // Whether `word` stands for a batch; about acceptance() of all words do.
  bool Accepts(Word word) const {
    return static_cast<Word>(word * static_cast<Wide>(span_)) >= threshold_;
  }

  // The next digit of an accepted word: start with rest = word and call batch() times.
  Word NextDigit(Word& rest) const {
    const Wide product = static_cast<Wide>(rest) * range_;
    rest = static_cast<Word>(product);
    return static_cast<Word>(product >> kWordBits);
  }

  // Writes batch() values to `out` and returns true, or returns false if `word` is rejected.
  // Precondition: out.size() >= batch().
  bool Split(Word word, std::span<Word> out) const {
    if (!Accepts(word)) {
      return false;
    }
    Word rest = word;
    for (int i = 0; i < batch_; ++i) {
      out[static_cast<std::size_t>(i)] = NextDigit(rest);
    }
    return true;
  }

 private:
  // = 2^W mod span, computed in W bits as (2^W - span) mod span.
  static Word RejectionThreshold(Word span) {
    return static_cast<Word>(static_cast<Word>(Word{0} - span) % span);
  }
  static double TwoToTheWordBits() { return static_cast<double>(Wide{1} << kWordBits); }

  Word range_;
  int batch_ = 1;
  Word span_ = 1;
  Word threshold_ = 0;
};

extern template class BatchedBoundedDraw<std::uint64_t>;

}  // namespace k3yz
