#pragma once

#include <array>
#include <functional>
#include <streambuf>
#include <string_view>

namespace k3yz {

// A stream buffer that takes UTF-8 and hands it on as UTF-16 to `write`, for a Windows console,
// whose WriteConsoleW shows UTF-16 whatever the console's code page. A sequence that a full
// buffer or a flush cuts waits for its end; malformed bytes become U+FFFD, as in Utf8ToUtf16.
// Everything it held, a password's characters included, is wiped once handed on.
class Utf16StreamBuffer final : public std::streambuf {
 public:
  // Writes all of `text` and says whether it could.
  using Writer = std::function<bool(std::u16string_view text)>;

  explicit Utf16StreamBuffer(Writer write);
  // Hands on what is left, a cut sequence at the end as U+FFFD.
  ~Utf16StreamBuffer() override;
  Utf16StreamBuffer(const Utf16StreamBuffer&) = delete;
  Utf16StreamBuffer& operator=(const Utf16StreamBuffer&) = delete;

 protected:
  int_type overflow(int_type byte) override;
  int sync() override;

 private:
  // Hands on the complete sequences (all bytes when `final`) and keeps a cut one at the front.
  bool Drain(bool final);

  Writer write_;
  std::array<char, 4096> bytes_{};
  bool failed_ = false;
};

}  // namespace k3yz
