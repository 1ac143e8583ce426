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
