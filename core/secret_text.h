#pragma once

#include <cstddef>
#include <string_view>

#include "core/secret_pages.h"

namespace k3yz {

// A text that is a secret: its characters live in SecretPages of their own (left out of core
// dumps, locked against swapping within the lock limit, wiped when they go), never in a buffer
// inside the object, so even one character is kept that way. Move-only: every copy is explicit.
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
  const char16_t* data() const { return static_cast<const char16_t*>(pages_.data()); }
  char16_t* data() { return static_cast<char16_t*>(pages_.data()); }
  std::u16string_view view() const { return {data(), size_}; }
  operator std::u16string_view() const { return view(); }
  char16_t operator[](std::size_t index) const { return data()[index]; }
  // Whether its pages are locked against swapping.
  bool locked() const { return pages_.locked(); }

  // Wipes the characters and gives their pages back; the text is then empty.
  void clear();

  friend bool operator==(const SecretText& text, std::u16string_view other) {
    return text.view() == other;
  }

 private:
  SecretPages pages_;
  std::size_t size_ = 0;
};

}  // namespace k3yz
