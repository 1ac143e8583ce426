/*
 * Gathers bytes in the caller's block and passes them to the channel through Flush alone, which
 * Append calls when the block is full, Room when it is short of space, and the destructor at the
 * end.
 */
#include "cli/wiped_output.h"

#include <algorithm>
#include <stdexcept>

#include "core/secure_wipe.h"

namespace k3yz {

WipedOutput::WipedOutput(OutputChannel& channel, std::span<char> block)
    : channel_(channel), block_(block) {
  if (block.size() < kMaxRoom) {
    throw std::invalid_argument("an output block too small for the room it gives");
  }
}

WipedOutput::~WipedOutput() {
  Flush();
}

void WipedOutput::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == block_.size()) {
      Flush();
    }
    const std::size_t step = std::min(bytes.size(), block_.size() - used_);
    std::copy_n(bytes.data(), step, block_.data() + used_);
    used_ += step;
    bytes.remove_prefix(step);
  }
}

std::span<char> WipedOutput::Room(std::size_t bytes) {
  if (bytes > kMaxRoom) {
    throw std::invalid_argument("more room asked of an output block than it promises");
  }
  if (block_.size() - used_ < bytes) {
    Flush();
  }
  // The span covers all the free space, not just `bytes`, and goes stale at the next Append or
  // Flush.
  return block_.subspan(used_);
}

bool WipedOutput::Flush() {
  if (used_ > 0) {
    if (!failed_ && !channel_.Write(std::string_view(block_.data(), used_))) {
      failed_ = true;
    }
    // Reached after a failed or skipped write too.
    SecureWipe(block_.data(), used_);
    used_ = 0;
  }
  return !failed_;
}

}  // namespace k3yz
