#include "cli/utf16_channel.h"

#include <algorithm>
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

Utf16Channel::Utf16Channel(Writer write) : write_(std::move(write)) {}

Utf16Channel::~Utf16Channel() {
  if (cut_size_ > 0) {
    Hand(std::string_view(cut_.data(), cut_size_));
  }
  SecureWipe(cut_.data(), cut_.size());
}

bool Utf16Channel::Write(std::string_view bytes) {
  if (failed_) {
    return false;
  }
  // The sequence the last write cut, then this write's bytes, decoded together.
  std::string held;
  held.reserve(cut_size_ + bytes.size());
  held.append(cut_.data(), cut_size_);
  held.append(bytes);
  const std::size_t cut = CutSequenceLength(held);
  const bool handed = Hand(std::string_view(held).substr(0, held.size() - cut));
  SecureWipe(cut_.data(), cut_.size());
  std::copy_n(held.data() + held.size() - cut, cut, cut_.data());
  cut_size_ = cut;
  SecureWipe(held.data(), held.size());
  return handed;
}

bool Utf16Channel::Hand(std::string_view complete) {
  if (complete.empty() || failed_) {
    return !failed_;
  }
  std::u16string text = Utf8ToUtf16(complete);
  failed_ = !write_(text);
  SecureWipe(text.data(), text.size() * sizeof(char16_t));
  return !failed_;
}

}  // namespace k3yz
