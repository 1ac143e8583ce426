#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "core/secret_pages.h"

namespace k3yz {

// A text that is a secret: its characters live in SecretPages of their own (left out of core
// dumps, locked against swapping within the lock limit, wiped when they go), never in a buffer
// inside the object, so even one character is kept that way. Move-only: every copy is explicit,
// and so is every share (Share), which holds the same characters without copying them.
class SecretText {
 public:
  SecretText() = default;
  // A copy of `text`. Throws std::bad_alloc.
  explicit SecretText(std::u16string_view text);
  // `length` characters, all U+0000, to be written through data(). Throws std::bad_alloc.
  static SecretText OfLength(std::size_t length);
  // The moved-from text is empty.
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(SecretText&& other) noexcept;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char16_t* data() const { return data_; }
  // Writing is for a text that is not shared: a share would see the change.
  char16_t* data() { return data_; }
  std::u16string_view view() const { return {data_, size_}; }
  operator std::u16string_view() const { return view(); }
  char16_t operator[](std::size_t index) const { return data_[index]; }
  // Whether its pages are locked against swapping.
  bool locked() const { return shared_ ? shared_->locked() : pages_.locked(); }

  // Another holder of these very characters, not a copy: a window shows the password it drew
  // without a second one in memory. The pages are wiped and given back when the last holder
  // clears or goes. Throws std::bad_alloc (the shared count, a few bytes).
  SecretText Share();
  // Whether another holder shares the characters now.
  bool shared() const { return shared_.use_count() > 1; }

  // Lets go of the characters and empties the text; they are wiped and their pages given back
  // now, or when the last share lets go of them.
  void clear();

  friend bool operator==(const SecretText& text, std::u16string_view other) {
    return text.view() == other;
  }

 private:
  // Its own pages until it is first shared; from then on, the pages all its holders share.
  SecretPages pages_;
  std::shared_ptr<const SecretPages> shared_;
  char16_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace k3yz
