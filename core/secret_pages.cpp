// What does not depend on the system: ownership. Each system's file allocates and releases.
#include "core/secret_pages.h"

#include <utility>

namespace k3yz {

SecretPages::~SecretPages() {
  Release();
}

SecretPages::SecretPages(SecretPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      locked_(std::exchange(other.locked_, false)) {}

SecretPages& SecretPages::operator=(SecretPages&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    locked_ = std::exchange(other.locked_, false);
  }
  return *this;
}

}  // namespace k3yz
