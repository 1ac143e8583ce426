#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace k3yz {

// Uniform, independent 64-bit words. Injected, so tests can feed chosen words.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Fills every word of `words`, or throws RandomSourceError; never leaves a word unfilled.
  virtual void Fill(std::span<std::uint64_t> words) = 0;
};

// The random source failed. There is no fallback to a weaker source.
class RandomSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The kernel's cryptographically secure generator through getrandom(2), retried on EINTR
// and on short reads. The system call is injectable so that tests can provoke both.
class SystemRandomSource final : public RandomSource {
 public:
  using GetRandomCall = ssize_t (*)(void* buffer, std::size_t length, unsigned flags);

  SystemRandomSource();
  explicit SystemRandomSource(GetRandomCall call) : call_(call) {}

  void Fill(std::span<std::uint64_t> words) override;

 private:
  GetRandomCall call_;
};

}  // namespace k3yz
