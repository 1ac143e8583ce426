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

// Released mappings, wiped and still marked (and locked, if they were), kept for the next secret
// of the same size: a fresh mapping costs its page faults, and locking it a system call more,
// about 12 µs for one page (as much as a whole press of the command line, which draws a short
// password per press) and 1.3 ms for 2 MB (two thirds of drawing 10^6 characters into it).
// It keeps no more than a heap would hand on to the next allocation, and gives way when a secret
// needs the lock limit's room.
class MappingPool {
 public:
  struct Mapping {
    void* data = nullptr;
    std::size_t size = 0;
    bool locked = false;
  };

  bool Take(std::size_t size, Mapping& mapping) {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = count_; i-- > 0;) {
      if (kept_[i].size == size) {
        mapping = kept_[i];
        kept_[i] = kept_[--count_];
        held_ -= size;
        return true;
      }
    }
    return false;
  }

  bool Keep(const Mapping& mapping) {
    const std::lock_guard lock(mutex_);
    if (count_ == kept_.size() || mapping.size > kMaxHeld - held_) {
      return false;
    }
    kept_[count_++] = mapping;
    held_ += mapping.size;
    return true;
  }

  // Gives every kept mapping back to the system; returns whether one was locked.
  bool Drop() {
    const std::lock_guard lock(mutex_);
    bool any_locked = false;
    for (std::size_t i = 0; i < count_; ++i) {
      munmap(kept_[i].data, kept_[i].size);
      if (kept_[i].locked) {
        locked_bytes -= kept_[i].size;
        any_locked = true;
      }
    }
    count_ = 0;
    held_ = 0;
    return any_locked;
  }

 private:
  // What the memory check never asks about (a password up to this size is always drawn).
  static constexpr std::size_t kMaxHeld = std::size_t{16} << 20;

  std::mutex mutex_;
  std::array<Mapping, 16> kept_;
  std::size_t count_ = 0;
  std::size_t held_ = 0;
};

// Never destroyed: secrets that are static objects may go after it at exit.
MappingPool& Pool() {
  static MappingPool& pool = *new MappingPool;
  return pool;
}

}  // namespace

SecretPages::SecretPages(std::size_t bytes) {
  if (bytes == 0) {
    return;
  }
  const std::size_t size = WholePages(bytes, PageSize());
  if (MappingPool::Mapping kept; Pool().Take(size, kept)) {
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
  if (ReserveLock(size) || (Pool().Drop() && ReserveLock(size))) {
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
  if (!Pool().Keep({data_, size_, locked_})) {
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
