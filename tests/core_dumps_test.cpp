#include "core/core_dumps.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>

#include "tests/emulation.h"

namespace k3yz {
namespace {

// Run in a child, which then stays non-dumpable: exits 0 when the process can no longer dump
// core, neither by its flag nor by its limit, whose hard value went to 0 as well.
[[noreturn]] void DumpsDisabled() {
  if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 1) {
    std::_Exit(10);  // already off: the test would show nothing
  }
  DisableCoreDumps();
  rlimit core{};
  getrlimit(RLIMIT_CORE, &core);
  std::_Exit(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0    ? 1
             : core.rlim_cur != 0 || core.rlim_max != 0 ? 2
                                                        : 0);
}

TEST(DisableCoreDumpsDeathTest, NonDumpableWithACoreLimitOfZero) {
  GTEST_FLAG_SET(death_test_style, testing::DeathTestStyle());
  EXPECT_EXIT(DumpsDisabled(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace k3yz
