#include <windows.h>

#include <algorithm>
#include <limits>

#include "core/memory_gauge.h"

namespace k3yz {

// The least of what Windows can still give this process: physical memory available without
// paging out, the commit the process may still make (which a job object's limit lowers), and
// its address space left. Unknown counts as unlimited, as on Linux.
std::uint64_t SystemMemoryGauge::AvailableBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return std::min({std::uint64_t{status.ullAvailPhys}, std::uint64_t{status.ullAvailPageFile},
                   std::uint64_t{status.ullAvailVirtual}});
}

}  // namespace k3yz
// The portable cost rule, which the Linux build takes from memory_gauge.cpp, until it moves to a
// file that both builds share.
namespace k3yz {

std::uint64_t PasswordCost(std::int64_t length) {
  if (length <= 0) {
    return 0;
  }
  constexpr std::uint64_t kBlockBytes = 64 * 1024;
  return 2 * sizeof(char16_t) * static_cast<std::uint64_t>(length) + kBlockBytes;
}

}  // namespace k3yz
