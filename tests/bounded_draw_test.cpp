#include "core/bounded_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace k3yz {
namespace {

// Over every 16-bit word, each batch of values comes out exactly equally often, the rejected
// words are exactly the surplus, and the batch spends close to the entropy bound.
TEST(BatchedBoundedDraw, ExhaustivelyUniformOverSixteenBitWords) {
  for (const std::uint16_t range :
       std::initializer_list<std::uint16_t>{2, 3, 7, 11, 129, 255, 256, 257, 274, 65535}) {
    SCOPED_TRACE(range);
    const BatchedBoundedDraw<std::uint16_t> draw(range);
    const int batch = draw.batch();
    std::uint64_t span = 1;
    for (int i = 0; i < batch; ++i) {
      span *= range;
    }
    ASSERT_LE(span, 65535u);

    std::vector<std::uint32_t> per_batch(span);
    std::vector<std::vector<std::uint32_t>> per_digit(static_cast<std::size_t>(batch),
                                                      std::vector<std::uint32_t>(range));
    std::vector<std::uint16_t> out(static_cast<std::size_t>(batch));
    std::uint32_t accepted = 0;
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
      if (!draw.Split(static_cast<std::uint16_t>(word), out)) {
        continue;
      }
      ++accepted;
      std::uint64_t value = 0;
      for (int i = 0; i < batch; ++i) {
        ASSERT_LT(out[static_cast<std::size_t>(i)], range);
        value = value * range + out[static_cast<std::size_t>(i)];
        ++per_digit[static_cast<std::size_t>(i)][out[static_cast<std::size_t>(i)]];
      }
      ++per_batch[value];
    }
    const std::uint64_t each = 65536 / span;
    EXPECT_EQ(accepted, each * span) << "rejected words must be exactly 2^16 mod span";
    for (std::uint64_t value = 0; value < span; ++value) {
      ASSERT_EQ(per_batch[value], each) << "batch value " << value;
    }
    for (const auto& counts : per_digit) {
      for (const std::uint32_t count : counts) {
        ASSERT_EQ(count, each * span / range);
      }
    }
    EXPECT_DOUBLE_EQ(draw.acceptance(), static_cast<double>(accepted) / 65536.0);
  }
}

TEST(BatchedBoundedDraw, SixtyFourBitWordsSpendFewBits) {
  // The alphabets of the window: digits, three Cyrillic sets, all eight sets (k = 0 included).
  for (const std::uint64_t range : {11u, 129u, 274u, 2u}) {
    SCOPED_TRACE(range);
    const BatchedBoundedDraw<std::uint64_t> draw(range);
    const double bits_per_value = 64.0 / (draw.batch() * draw.acceptance());
    EXPECT_LT(bits_per_value, 1.15 * std::log2(static_cast<double>(range)));
  }
}

TEST(BatchedBoundedDraw, ExtremeWordsOfSixtyFourBits) {
  const BatchedBoundedDraw<std::uint64_t> draw(11);
  const auto batch = static_cast<std::size_t>(draw.batch());
  std::vector<std::uint64_t> out(batch);
  // 0 * span mod 2^64 = 0 lies below the threshold 2^64 mod 11^batch > 0: rejected.
  EXPECT_FALSE(draw.Split(0, out));
  // 1 is the smallest accepted word (span >= threshold) and stands for the batch 0…0.
  ASSERT_TRUE(draw.Split(1, out));
  EXPECT_EQ(out, std::vector<std::uint64_t>(batch, 0));
  // The largest word stands for span - 1, every digit 10.
  ASSERT_TRUE(draw.Split(std::numeric_limits<std::uint64_t>::max(), out));
  EXPECT_EQ(out, std::vector<std::uint64_t>(batch, 10));
}

TEST(BatchedBoundedDraw, RangeBelowTwoIsRefused) {
  EXPECT_THROW(BatchedBoundedDraw<std::uint64_t>(1), std::invalid_argument);
  EXPECT_THROW(BatchedBoundedDraw<std::uint64_t>(0), std::invalid_argument);
}

}  // namespace
}  // namespace k3yz
