#include <sys/prctl.h>
#include <sys/resource.h>

#include "core/core_dumps.h"

namespace k3yz {

void DisableCoreDumps() {
  // Neither call can fail with these arguments; each alone would leave a way to a dump: a
  // non-dumpable process still has a limit a child could use, a zero limit can be raised back
  // by the soft limit's owner unless the hard limit goes too.
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

}  // namespace k3yz
