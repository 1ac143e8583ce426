#pragma once

#include <cstdint>

namespace k3yz {

// How much memory the system can still give this process. Injected, so tests can set it.
class MemoryGauge {
 public:
  virtual ~MemoryGauge() = default;
  virtual std::uint64_t AvailableBytes() = 0;
};

// The kernel's estimate of memory available without swapping (MemAvailable), lowered to what
// an address-space limit (RLIMIT_AS) and the cgroup's memory limit (CgroupMemoryLeft) still leave.
// On Windows the least of the physical memory available, the commit the process may still make
// and its address space left (GlobalMemoryStatusEx). Unknown counts as unlimited: the draw's own
// allocation failure is then the last word.
class SystemMemoryGauge final : public MemoryGauge {
 public:
  std::uint64_t AvailableBytes() override;
};

}  // namespace k3yz
