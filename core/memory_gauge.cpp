#include "core/memory_gauge.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "core/cgroup_memory.h"

namespace k3yz {
namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// C stdio, not iostreams: a program linked with its own copy of the C++ library would carry
// all of the library's locale machinery for these two reads.
class File {
 public:
  explicit File(const char* path) : file_(std::fopen(path, "r")) {}
  ~File() {
    if (file_ != nullptr) {
      std::fclose(file_);
    }
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

std::uint64_t MemAvailable() {
  const File meminfo("/proc/meminfo");
  if (meminfo.get() == nullptr) {
    return kUnlimited;
  }
  // Lines like "MemAvailable:   12345678 kB".
  char line[256];
  while (std::fgets(line, sizeof line, meminfo.get()) != nullptr) {
    std::uint64_t kib = 0;
    if (std::sscanf(line, "MemAvailable: %" SCNu64 " kB", &kib) == 1) {
      return kib * 1024;
    }
  }
  return kUnlimited;
}

std::uint64_t AddressSpaceLeft() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kUnlimited;
  }
  const File statm("/proc/self/statm");
  std::uint64_t pages = 0;
  if (statm.get() == nullptr || std::fscanf(statm.get(), "%" SCNu64, &pages) != 1) {
    return kUnlimited;
  }
  const std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}  // namespace

std::uint64_t SystemMemoryGauge::AvailableBytes() {
  return std::min({MemAvailable(), AddressSpaceLeft(), CgroupMemoryLeft()});
}

}  // namespace k3yz
