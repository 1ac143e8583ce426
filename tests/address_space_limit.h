#pragma once

// Whether a lowered address-space limit (RLIMIT_AS) takes effect here. qemu-user accepts the
// call and ignores it, since the limit would bind its own allocations too; the tests that cap
// the address space ask first. POSIX only.

#include <sys/resource.h>

namespace k3yz::testing {

inline bool AddressSpaceLimitTakes() {
  rlimit now{};
  if (getrlimit(RLIMIT_AS, &now) != 0 || (now.rlim_cur != RLIM_INFINITY && now.rlim_cur < 8192)) {
    return false;
  }
  rlimit lower = now;
  lower.rlim_cur = now.rlim_cur == RLIM_INFINITY ? rlim_t{1} << 46 : now.rlim_cur - 4096;
  if (setrlimit(RLIMIT_AS, &lower) != 0) {
    return false;
  }
  rlimit seen{};
  const bool took = getrlimit(RLIMIT_AS, &seen) == 0 && seen.rlim_cur == lower.rlim_cur;
  setrlimit(RLIMIT_AS, &now);
  return took;
}

}  // namespace k3yz::testing
