#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "cli/output_channel.h"

namespace k3yz {

// Bytes on their way to a channel, gathered in a block of the program's own and written a block
// at a time. Every byte put in the block is wiped once it has been handed to the channel, and
// what is left when the output goes, so that passwords do not stay behind in memory. Only the
// bytes written are wiped: memory of the block never filled is never touched.
class WipedOutput {
 public:
  // The block the program writes through.
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  // The most room Room promises at once: a character's bytes, escaped.
  static constexpr std::size_t kMaxRoom = 8;

  // The block lives in memory the caller gives (so the caller chooses where secrets may be
  // kept), as it is: nothing is written there before it is used. Precondition: at least
  // kMaxRoom bytes.
  WipedOutput(OutputChannel& channel, std::span<char> block);
  // Hands on what is left (unless a write failed before), then wipes it.
  ~WipedOutput();
  WipedOutput(const WipedOutput&) = delete;
  WipedOutput& operator=(const WipedOutput&) = delete;

  // Appends `bytes`, handing on full blocks as they fill.
  void Append(std::string_view bytes);

  // At least `bytes` bytes of room, contiguous, at the end of what is gathered: the block is
  // handed on first when it has less room left. The caller writes into it, then calls Commit.
  // Precondition: bytes <= kMaxRoom.
  std::span<char> Room(std::size_t bytes);
  // Takes the first `bytes` bytes of the room last given as written.
  void Commit(std::size_t bytes) { used_ += bytes; }

  // Hands what is gathered to the channel and wipes it; false once a write has failed. After a
  // failure nothing more is handed on (bytes are still wiped).
  bool Flush();
  bool failed() const { return failed_; }

 private:
  OutputChannel& channel_;
  std::span<char> block_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace k3yz
