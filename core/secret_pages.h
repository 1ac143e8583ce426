#pragma once

#include <cstddef>

namespace k3yz {

// Memory of its own for a secret, in whole pages: left out of core dumps and locked against
// swapping as far as the lock limit (RLIMIT_MEMLOCK) leaves room, the pages of all secrets
// together counted against it even where the process could lock more. Pages beyond the limit are
// used unlocked, and nothing says so: the secret is still drawn. Wiped before they go back.
class SecretPages {
 public:
  SecretPages() = default;
  // Room for at least `bytes` bytes, all zero; none for 0. Throws std::bad_alloc.
  explicit SecretPages(std::size_t bytes);
  ~SecretPages();
  SecretPages(SecretPages&& other) noexcept;
  SecretPages& operator=(SecretPages&& other) noexcept;
  SecretPages(const SecretPages&) = delete;
  SecretPages& operator=(const SecretPages&) = delete;

  void* data() const { return data_; }
  // Whole pages: at least what was asked for.
  std::size_t size() const { return size_; }
  bool locked() const { return locked_; }

 private:
  void Release() noexcept;
  // `bytes` rounded up to whole pages of `page` bytes. Throws std::bad_alloc where that overflows.
  static std::size_t WholePages(std::size_t bytes, std::size_t page);

  void* data_ = nullptr;
  std::size_t size_ = 0;
  bool locked_ = false;
};

}  // namespace k3yz
