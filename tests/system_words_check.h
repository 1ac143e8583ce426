#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "core/random_source.h"

namespace k3yz {

// The operating system's words, drawn through the program's own source: 2^16 words of 64 bits
// with a repeat, or a mean bit count far off 32 a word, cannot come by chance.
inline void ExpectSystemWordsLookRandom() {
  SystemRandomSource source;
  std::vector<std::uint64_t> words(1 << 16);
  source.Fill(words);
  EXPECT_EQ(std::set<std::uint64_t>(words.begin(), words.end()).size(), words.size());
  std::uint64_t ones = 0;
  for (const std::uint64_t word : words) {
    ones += static_cast<std::uint64_t>(__builtin_popcountll(word));
  }
  const double mean = static_cast<double>(ones) / static_cast<double>(words.size());
  EXPECT_NEAR(mean, 32.0, 0.2);  // the standard error is 4 / 256 = 0.016
}

}  // namespace k3yz
