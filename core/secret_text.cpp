/*
 * Keeps UTF-16 text in secret pages, held by one object through pages_ or jointly through shared_,
 * while data_ points into them either way. Share moves a text from the first form to the second,
 * and both moves leave the source empty.
 */
#include "core/secret_text.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace k3yz {

SecretText SecretText::OfLength(std::size_t length) {
  // Past this length the byte count would wrap and the pages would be too small.
  if (length > std::numeric_limits<std::size_t>::max() / sizeof(char16_t)) {
    throw std::bad_alloc();
  }
  SecretText text;
  text.pages_ = SecretPages(length * sizeof(char16_t));
  text.data_ = static_cast<char16_t*>(text.pages_.data());
  text.size_ = length;
  return text;
}

SecretText::SecretText(SecretText&& other) noexcept
    : pages_(std::move(other.pages_)),
      shared_(std::move(other.shared_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    // Taking the new pages releases those held here before.
    pages_ = std::move(other.pages_);
    shared_ = std::move(other.shared_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SecretText::SecretText(std::u16string_view text) : SecretText(OfLength(text.size())) {
  std::copy(text.begin(), text.end(), data());
}

SecretText SecretText::Share() {
  SecretText share;
  if (empty()) {
    return share;
  }
  // Only the first Share converts; later ones join the same count.
  if (!shared_) {
    // The pages move under the shared count; they stay where they are in memory.
    shared_ = std::make_shared<const SecretPages>(std::move(pages_));
  }
  share.shared_ = shared_;
  share.data_ = data_;
  share.size_ = size_;
  return share;
}

void SecretText::clear() {
  // Pages held alone are released now, shared ones when their last holder lets go.
  pages_ = SecretPages();
  shared_.reset();
  data_ = nullptr;
  size_ = 0;
}

}  // namespace k3yz
