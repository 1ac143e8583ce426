#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>
#include <new>

#include "core/secret_pages.h"

namespace k3yz {
namespace {

// Bytes of secrets locked now, by this process's SecretPages.
std::atomic<std::size_t> locked_bytes{0};

std::size_t PageSize() {
  static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Takes `bytes` out of what RLIMIT_MEMLOCK leaves, if it has room for them.
bool ReserveLock(std::size_t bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_MEMLOCK, &limit) != 0) {
    return false;
  }
  std::size_t held = locked_bytes.load();
  do {
    if (limit.rlim_cur != RLIM_INFINITY &&
        (held > limit.rlim_cur || bytes > limit.rlim_cur - held)) {
      return false;
    }
  } while (!locked_bytes.compare_exchange_weak(held, held + bytes));
  return true;
}

// Released single pages, wiped and still marked and locked, kept for the next short secret:
// mapping, marking and locking a page costs about 12 µs, as much as a whole press of the command
// line, which draws a short password into one page per press.
class PagePool {
 public:
  struct Page {
    void* data = nullptr;
    bool locked = false;
  };

  bool Take(Page& page) {
    const std::lock_guard lock(mutex_);
    if (count_ == 0) {
      return false;
    }
    page = pages_[--count_];
    return true;
  }

  bool Keep(Page page) {
    const std::lock_guard lock(mutex_);
    if (count_ == pages_.size()) {
      return false;
    }
    pages_[count_++] = page;
    return true;
  }

 private:
  std::mutex mutex_;
  std::array<Page, 16> pages_;
  std::size_t count_ = 0;
};

// Never destroyed: secrets that are static objects may go after it at exit.
PagePool& Pool() {
  static PagePool& pool = *new PagePool;
  return pool;
}

}  // namespace

SecretPages::SecretPages(std::size_t bytes) {
  if (bytes == 0) {
    return;
  }
  const std::size_t page = PageSize();
  if (bytes > static_cast<std::size_t>(-1) - page) {
    throw std::bad_alloc();
  }
  const std::size_t size = (bytes + page - 1) / page * page;
  if (PagePool::Page kept; size == page && Pool().Take(kept)) {
    data_ = kept.data;
    size_ = size;
    locked_ = kept.locked;
    return;
  }
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) {
    throw std::bad_alloc();
  }
  // Not in a core dump, should one be written despite the process's settings (a debugger's).
  madvise(data, size, MADV_DONTDUMP);
  if (ReserveLock(size)) {
    if (mlock(data, size) == 0) {
      locked_ = true;
    } else {
      locked_bytes -= size;
    }
  }
  data_ = data;
  size_ = size;
}

void SecretPages::Release() noexcept {
  if (data_ == nullptr) {
    return;
  }
  explicit_bzero(data_, size_);
  if (size_ != PageSize() || !Pool().Keep({data_, locked_})) {
    munmap(data_, size_);  // unlocks too
    if (locked_) {
      locked_bytes -= size_;
    }
  }
  data_ = nullptr;
  size_ = 0;
  locked_ = false;
}

}  // namespace k3yz
