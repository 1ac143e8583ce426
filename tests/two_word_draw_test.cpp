#include "core/two_word_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/seeded_source.h"

namespace k3yz {
namespace {

// The digits of an accepted pair, fraction after fraction, as Split and NextDigits give them.
template <class Half>
std::vector<unsigned> DigitsBySplit(const TwoWordDraw<Half>& draw, Half high, Half low) {
  std::array<Half, TwoWordDraw<Half>::kMaxFractions> fractions{};
  EXPECT_TRUE(draw.Split(high, low, fractions.data()));
  std::vector<unsigned> digits;
  for (int i = 0; i < draw.fractions(); ++i) {
    Half rest = fractions[static_cast<std::size_t>(i)];
    for (int d = 0; d < draw.fraction_digits(i); ++d) {
      digits.push_back(static_cast<unsigned>(TwoWordDraw<Half>::NextDigits(rest, draw.range())));
    }
  }
  return digits;
}

// Over every pair of bytes, each batch comes out exactly equally often, the rejected pairs are
// exactly the surplus, and the digits are those of floor(X * M / 2^16) in base `range`.
TEST(TwoWordDraw, ExhaustivelyExactOverPairsOfBytes) {
  for (const unsigned range : {2u, 3u, 7u, 11u, 15u, 16u, 17u, 129u, 255u}) {
    for (const int chunk : {1, 2, 3}) {
      SCOPED_TRACE(::testing::Message() << "range " << range << ", chunk " << chunk);
      const TwoWordDraw<std::uint8_t> draw(static_cast<std::uint8_t>(range), chunk);
      std::uint32_t span = 1;
      for (int i = 0; i < draw.batch(); ++i) {
        span *= range;
      }
      ASSERT_LT(span, 65536u);
      std::vector<std::uint32_t> per_batch(span);
      std::uint32_t accepted = 0;
      for (std::uint32_t word = 0; word < 65536; ++word) {
        const auto high = static_cast<std::uint8_t>(word >> 8);
        const auto low = static_cast<std::uint8_t>(word);
        std::array<std::uint8_t, 3> fractions{};
        const bool split_accepts = draw.Split(high, low, fractions.data());
        ASSERT_EQ(split_accepts, draw.Accepts(high, low)) << word;
        if (!split_accepts) {
          ASSERT_LT((word * span) % 65536, 65536 % span) << word;
          continue;
        }
        ++accepted;
        const std::uint32_t value = word * span >> 16;
        std::vector<unsigned> expected(static_cast<std::size_t>(draw.batch()));
        std::uint32_t v = value;
        for (std::size_t i = expected.size(); i-- > 0; v /= range) {
          expected[i] = v % range;
        }
        ASSERT_EQ(DigitsBySplit(draw, high, low), expected) << word;
        ++per_batch[value];
      }
      EXPECT_EQ(accepted, 65536 - 65536 % span);
      for (std::uint32_t value = 0; value < span; ++value) {
        ASSERT_EQ(per_batch[value], 65536 / span) << "batch value " << value;
      }
      EXPECT_DOUBLE_EQ(draw.acceptance(), accepted / 65536.0);
    }
  }
}

// The batch's digits of a 128-bit word by the plain chain on all 128 bits: no split, no carry.
std::vector<unsigned> DigitsByWideChain(std::uint64_t high, std::uint64_t low, unsigned range,
                                        int batch) {
  using U128 = TwoWordDraw<std::uint64_t>::Whole;
  std::vector<unsigned> digits;
  for (int i = 0; i < batch; ++i) {
    // (high, low) * range = digit * 2^128 + (high', low')
    const U128 bottom = U128{low} * range;
    const U128 top = U128{high} * range + (bottom >> 64);
    digits.push_back(static_cast<unsigned>(top >> 64));
    high = static_cast<std::uint64_t>(top);
    low = static_cast<std::uint64_t>(bottom);
  }
  return digits;
}

TEST(TwoWordDraw, SixtyFourBitHalvesMatchTheWideChain) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  testing::SeededSource source(20250110);
  for (const unsigned range : {2u, 3u, 10u, 11u, 129u, 255u, 274u, 1000u, 65535u}) {
    for (const int chunk : {1, 2, 4}) {
      SCOPED_TRACE(::testing::Message() << "range " << range << ", chunk " << chunk);
      const TwoWordDraw<std::uint64_t> draw(range, chunk);
      std::vector<std::uint64_t> words(2000);
      source.Fill(words);
      // Words at the edges: all ones; a carry out of the low word; the top bit alone.
      words.insert(words.end(), {0, 1, kMax, kMax, kMax, 0, 0, kMax, 1ull << 63, 0});
      int accepted = 0;
      for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
        if (!draw.Accepts(words[i], words[i + 1])) {
          continue;
        }
        ++accepted;
        ASSERT_EQ(DigitsBySplit(draw, words[i], words[i + 1]),
                  DigitsByWideChain(words[i], words[i + 1], range, draw.batch()))
            << std::hex << words[i] << " " << words[i + 1];
      }
      EXPECT_GT(accepted, 800);
    }
  }
}

TEST(TwoWordDraw, ExtremePairs) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const TwoWordDraw<std::uint64_t> draw(11);
  // 0 * M mod 2^128 = 0 lies below the threshold 2^128 mod 11^batch > 0: rejected.
  EXPECT_FALSE(draw.Accepts(0, 0));
  // 1 is the smallest accepted word and stands for the batch 0…0, the largest for 10…10.
  EXPECT_EQ(DigitsBySplit(draw, std::uint64_t{0}, std::uint64_t{1}),
            std::vector<unsigned>(static_cast<std::size_t>(draw.batch()), 0));
  EXPECT_EQ(DigitsBySplit(draw, kMax, kMax),
            std::vector<unsigned>(static_cast<std::size_t>(draw.batch()), 10));
}

TEST(TwoWordDraw, SpendsCloseToTheEntropyBound) {
  // The window's alphabets (k = 0 included): digits, three Cyrillic sets, all eight sets.
  struct Case {
    unsigned range;
    int batch;
    double most;  // random bits per value over log2(range)
  };
  for (const Case c :
       {Case{11, 37, 1.001}, Case{129, 17, 1.076}, Case{274, 15, 1.059}, Case{2, 127, 1.008}}) {
    SCOPED_TRACE(c.range);
    const TwoWordDraw<std::uint64_t> draw(c.range);
    EXPECT_EQ(draw.batch(), c.batch);
    const double bits_per_value = 128.0 / (draw.batch() * draw.acceptance());
    EXPECT_LT(bits_per_value, c.most * std::log2(static_cast<double>(c.range)));
  }
}

TEST(TwoWordDraw, RangeBelowTwoIsRefused) {
  EXPECT_THROW(TwoWordDraw<std::uint64_t>(1), std::invalid_argument);
  EXPECT_THROW(TwoWordDraw<std::uint64_t>(0), std::invalid_argument);
}

}  // namespace
}  // namespace k3yz
