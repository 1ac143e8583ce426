// Where the system offers no page locking to this program yet: ordinary memory, zeroed and wiped.
#include <new>

#include "core/secret_pages.h"

namespace k3yz {
namespace {

constexpr std::size_t kPage = 4096;

// Each store through a volatile pointer is kept, so the wipe is never dropped as dead.
void Wipe(void* data, std::size_t size) {
  auto* bytes = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = 0;
  }
}

}  // namespace

SecretPages::SecretPages(std::size_t bytes) {
  if (bytes == 0) {
    return;
  }
  size_ = WholePages(bytes, kPage);
  data_ = new unsigned char[size_]();
}

void SecretPages::Release() noexcept {
  if (data_ == nullptr) {
    return;
  }
  Wipe(data_, size_);
  delete[] static_cast<unsigned char*>(data_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace k3yz
