#include <windows.h>

#include <new>

#include "core/secret_pages.h"

namespace k3yz {
namespace {

std::size_t PageSize() {
  static const std::size_t size = [] {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
  }();
  return size;
}

}  // namespace

// Pages of their own from VirtualAlloc, locked into the working set (so never written to the
// page file) as far as its minimum size lets VirtualLock; beyond that they are used unlocked.
// Crash dumps are the process's own matter on Windows (DisableCoreDumps).
SecretPages::SecretPages(std::size_t bytes) {
  if (bytes == 0) {
    return;
  }
  const std::size_t size = WholePages(bytes, PageSize());
  void* data = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (data == nullptr) {
    throw std::bad_alloc();
  }
  locked_ = VirtualLock(data, size) != 0;
  data_ = data;
  size_ = size;
}

void SecretPages::Release() noexcept {
  if (data_ == nullptr) {
    return;
  }
  SecureZeroMemory(data_, size_);
  if (locked_) {
    VirtualUnlock(data_, size_);
  }
  VirtualFree(data_, 0, MEM_RELEASE);
  data_ = nullptr;
  size_ = 0;
  locked_ = false;
}

}  // namespace k3yz
