// What does not depend on the system: ownership. Each system's file allocates and releases.
#include "core/secret_pages.h"

#include <new>
#include <utility>

namespace k3yz {

std::size_t SecretPages::WholePages(std::size_t bytes, std::size_t page) {
  // Keeps the sum below from wrapping to a small size, which would give too little memory.
  if (bytes > static_cast<std::size_t>(-1) - page) {
    throw std::bad_alloc();
  }
  // With pages of 4096 bytes, 1 gives 4096, 4096 stays and 4097 gives 8192.
  return (bytes + page - 1) / page * page;
}

SecretPages::~SecretPages() {
  Release();
}

SecretPages::SecretPages(SecretPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      locked_(std::exchange(other.locked_, false)) {}

SecretPages& SecretPages::operator=(SecretPages&& other) noexcept {
  if (this != &other) {
    // The old pages go back first, as their address is about to be overwritten.
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    locked_ = std::exchange(other.locked_, false);
  }
  return *this;
}

}  // namespace k3yz
