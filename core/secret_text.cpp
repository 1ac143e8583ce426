#include "core/secret_text.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace k3yz {

SecretText SecretText::OfLength(std::size_t length) {
  if (length > std::numeric_limits<std::size_t>::max() / sizeof(char16_t)) {
    throw std::bad_alloc();
  }
  SecretText text;
  text.pages_ = SecretPages(length * sizeof(char16_t));
  text.size_ = length;
  return text;
}

SecretText::SecretText(SecretText&& other) noexcept
    : pages_(std::move(other.pages_)), size_(std::exchange(other.size_, 0)) {}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  pages_ = std::move(other.pages_);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

SecretText::SecretText(std::u16string_view text) : SecretText(OfLength(text.size())) {
  std::copy(text.begin(), text.end(), data());
}

void SecretText::clear() {
  pages_ = SecretPages();
  size_ = 0;
}

}  // namespace k3yz
