#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "cli/output_channel.h"

namespace k3yz {

// A channel that takes UTF-8 and hands it on as UTF-16 to `write`, for a Windows console, whose
// WriteConsoleW shows UTF-16 whatever the console's code page. A sequence that the end of a
// write cuts waits for its end in the next; malformed bytes become U+FFFD, as in Utf8ToUtf16.
// Everything it held, a password's characters included, is wiped once handed on.
class Utf16Channel final : public OutputChannel {
 public:
  // Writes all of `text` and says whether it could.
  using Writer = std::function<bool(std::u16string_view text)>;

  explicit Utf16Channel(Writer write);
  // Hands on a cut sequence left at the end, as U+FFFD.
  ~Utf16Channel() override;
  Utf16Channel(const Utf16Channel&) = delete;
  Utf16Channel& operator=(const Utf16Channel&) = delete;

  // The complete sequences of what was cut before and `bytes` go out; a cut end waits. False
  // once a write has failed, and nothing is handed on after that.
  bool Write(std::string_view bytes) override;

 private:
  // Converts and hands on `complete` (whole sequences, or the last bytes at the end).
  bool Hand(std::string_view complete);

  Writer write_;
  std::array<char, 3> cut_{};  // the start of a sequence the last write cut
  std::size_t cut_size_ = 0;
  bool failed_ = false;
};

}  // namespace k3yz
