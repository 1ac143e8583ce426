#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "core/random_source.h"
#include "tests/seeded_source.h"

namespace k3yz::testing {

// A source that always fails, as the kernel's does when it refuses.
class FailingSource : public RandomSource {
 public:
  explicit FailingSource(const char* message = "no entropy") : message_(message) {}
  void Fill(std::span<std::uint64_t>) override { throw RandomSourceError(message_); }

 private:
  const char* message_;
};

// Every word the largest: each character of the password is the alphabet's last.
class LargestWordSource : public RandomSource {
 public:
  void Fill(std::span<std::uint64_t> words) override {
    std::fill(words.begin(), words.end(), std::numeric_limits<std::uint64_t>::max());
  }
};

// Passes on the words of `inner` (else of a seeded source of its own) and counts the calls, the
// words taken and the largest request in bytes; from call `fail_from_call` on (counted from 1)
// it fails instead.
class CountingSource : public RandomSource {
 public:
  explicit CountingSource(int fail_from_call = std::numeric_limits<int>::max())
      : CountingSource(seeded_, fail_from_call) {}
  explicit CountingSource(RandomSource& inner, int fail_from_call = std::numeric_limits<int>::max())
      : inner_(inner), fail_from_call_(fail_from_call) {}
  CountingSource(const CountingSource&) = delete;
  CountingSource& operator=(const CountingSource&) = delete;

  void Fill(std::span<std::uint64_t> words) override {
    if (++calls >= fail_from_call_) {
      throw RandomSourceError("Источник отказал.");
    }
    inner_.Fill(words);
    taken += words.size();
    largest = std::max(largest, words.size_bytes());
  }

  int calls = 0;
  std::size_t taken = 0;
  std::size_t largest = 0;

 private:
  SeededSource seeded_{7};
  RandomSource& inner_;
  int fail_from_call_;
};

}  // namespace k3yz::testing
