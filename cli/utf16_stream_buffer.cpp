#include "cli/utf16_stream_buffer.h"

#include <cstring>
#include <string>
#include <utility>

#include "cli/utf8.h"
#include "core/secure_wipe.h"

namespace k3yz {
namespace {

// How many bytes at the end of `text` begin a sequence that is not complete yet (0 to 3).
std::size_t CutSequenceLength(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) {
      continue;  // a continuation byte: its lead is further back
    }
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

Utf16StreamBuffer::Utf16StreamBuffer(Writer write) : write_(std::move(write)) {
  setp(bytes_.data(), bytes_.data() + bytes_.size());
}

Utf16StreamBuffer::~Utf16StreamBuffer() {
  Drain(true);
  SecureWipe(bytes_.data(), bytes_.size());
}

Utf16StreamBuffer::int_type Utf16StreamBuffer::overflow(int_type byte) {
  if (!Drain(false)) {
    return traits_type::eof();
  }
  if (traits_type::eq_int_type(byte, traits_type::eof())) {
    return traits_type::not_eof(byte);
  }
  *pptr() = traits_type::to_char_type(byte);
  pbump(1);
  return byte;
}

int Utf16StreamBuffer::sync() {
  return Drain(false) ? 0 : -1;
}

bool Utf16StreamBuffer::Drain(bool final) {
  const std::string_view held(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  const std::size_t cut = final ? 0 : CutSequenceLength(held);
  const std::string_view complete = held.substr(0, held.size() - cut);
  if (!complete.empty() && !failed_) {
    std::u16string text = Utf8ToUtf16(complete);
    failed_ = !write_(text);
    SecureWipe(text.data(), text.size() * sizeof(char16_t));
  }
  // The cut sequence moves to the front; the rest of the buffer is wiped.
  std::memmove(bytes_.data(), held.data() + complete.size(), cut);
  SecureWipe(bytes_.data() + cut, bytes_.size() - cut);
  setp(bytes_.data(), bytes_.data() + bytes_.size());
  pbump(static_cast<int>(cut));
  return !failed_;
}

}  // namespace k3yz
