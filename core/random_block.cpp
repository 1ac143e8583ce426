/*
 * Hands out random words from storage split by taken_ <= next_ <= end_: the words handed out last,
 * then the fresh ones. Take wipes the first run, refills from the start only when nothing is
 * fresh, then moves the marks on.
 */
#include "core/random_block.h"

#include <algorithm>
#include <stdexcept>

#include "core/secure_wipe.h"

namespace k3yz {

RandomBlock::RandomBlock(RandomSource& source, std::span<std::uint64_t> storage, Refill refill)
    : source_(source), storage_(storage), refill_(refill) {
  if (storage.empty()) {
    throw std::invalid_argument("a random block needs room for at least one word");
  }
  Wipe(0, storage_.size());
}

RandomBlock::~RandomBlock() {
  Wipe(0, storage_.size());
}

std::span<std::uint64_t> RandomBlock::Take(std::size_t wanted) {
  WipeTaken();
  if (wanted == 0) {
    return {};
  }
  if (next_ == end_) {
    const std::uint64_t most =
        refill_ == Refill::kWhole ? std::max<std::uint64_t>(expected_, wanted) : wanted;
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(most, storage_.size()));
    // Reset before the source is asked, so that a throw leaves no word marked as fresh.
    taken_ = next_ = end_ = 0;
    try {
      source_.Fill(storage_.first(count));
    } catch (...) {
      Wipe(0, count);
      throw;
    }
    end_ = count;
  }
  const std::size_t count = std::min(wanted, end_ - next_);
  // Stops at zero: a caller may take more than it announced, and an unsigned count would wrap.
  expected_ -= std::min<std::uint64_t>(expected_, count);
  taken_ = next_;
  next_ += count;
  return storage_.subspan(taken_, count);
}

void RandomBlock::WipeTaken() {
  Wipe(taken_, next_);
  taken_ = next_;
}

void RandomBlock::Wipe(std::size_t from, std::size_t to) {
  if (to > from) {
    SecureWipe(storage_.data() + from, (to - from) * sizeof(std::uint64_t));
  }
}

}  // namespace k3yz
