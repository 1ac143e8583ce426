#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif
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

// The system's cryptographically secure generator. On Linux the kernel's, through getrandom(2),
// retried on EINTR and on short reads; on Windows the system-preferred one, through
// BCryptGenRandom, in slices of at most 2^30 bytes. The call is injectable so that tests can
// provoke every answer.
class SystemRandomSource final : public RandomSource {
 public:
#ifdef _WIN32
  // BCryptGenRandom's shape: an NTSTATUS (LONG), STATUS_SUCCESS (0) when every byte is filled.
  using GetRandomCall = long (*)(unsigned char* buffer, unsigned long length);
#else
  using GetRandomCall = ssize_t (*)(void* buffer, std::size_t length, unsigned flags);
#endif

  SystemRandomSource();
  explicit SystemRandomSource(GetRandomCall call) : call_(call) {}

  void Fill(std::span<std::uint64_t> words) override;

 private:
  GetRandomCall call_;
};

}  // namespace k3yz
