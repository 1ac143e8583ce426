#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "core/random_source.h"

namespace k3yz {

// Random words read from a source in blocks and handed out a few at a time, so that many
// short draws share one system call. The block lives in memory the caller gives (so the caller
// chooses where secrets may be kept); every word is handed out at most once, words handed out
// are wiped at the next Take or WipeTaken, and all words, used or not, when the block goes.
class RandomBlock {
 public:
  enum class Refill {
    kAsked,  // read only the words asked for (up to the storage's size): none is left unused
    kWhole,  // read the whole storage at once: the fewest system calls
  };

  // Precondition: storage is not empty. It is wiped now and when the block goes.
  RandomBlock(RandomSource& source, std::span<std::uint64_t> storage, Refill refill);
  ~RandomBlock();
  RandomBlock(const RandomBlock&) = delete;
  RandomBlock& operator=(const RandomBlock&) = delete;

  // Wipes the words handed out before, then hands out min(wanted, left()) fresh words, reading
  // the source first when none is left. The words stay valid (and may be overwritten by the
  // caller) until the next Take or WipeTaken. Nothing when wanted is 0. A failing source
  // throws RandomSourceError with the block wiped and empty.
  std::span<std::uint64_t> Take(std::size_t wanted);

  // Wipes the words handed out by the last Take.
  void WipeTaken();

  // For a kWhole block whose caller knows how many words it is still going to take (rejections
  // aside): `words` from now on, each Take counting against them. A refill then reads no more
  // than are still expected, or than the words asked for when they are more, so that the last
  // refills read no words that will not be used. An even count keeps pairs of words whole. Until
  // it is told, a refill reads the whole storage.
  void ExpectToTake(std::uint64_t words) { expected_ = words; }

  // Fresh words read and not yet handed out.
  std::size_t left() const { return end_ - next_; }
  std::size_t capacity() const { return storage_.size(); }

 private:
  void Wipe(std::size_t from, std::size_t to);

  RandomSource& source_;
  std::span<std::uint64_t> storage_;
  Refill refill_;
  std::size_t taken_ = 0;  // storage_[taken_, next_) was handed out last
  std::size_t next_ = 0;   // storage_[next_, end_) is fresh
  std::size_t end_ = 0;
  // A kWhole refill reads at most this many words.
  std::uint64_t expected_ = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace k3yz
