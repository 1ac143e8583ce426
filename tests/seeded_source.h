#pragma once

#include <cstdint>
#include <span>

#include "core/random_source.h"

namespace k3yz::testing {

// Fixed words from a fixed seed (splitmix64), so every run draws the same passwords.
class SeededSource : public RandomSource {
 public:
  explicit SeededSource(std::uint64_t seed) : state_(seed) {}

  void Fill(std::span<std::uint64_t> words) override {
    for (std::uint64_t& word : words) {
      std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }

 private:
  std::uint64_t state_;
};

}  // namespace k3yz::testing
