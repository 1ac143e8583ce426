#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/core_dumps.h"

namespace k3yz {
namespace {

// Run in a child: a crash after DisableCoreDumps ends the process at once with exit code 3,
// before Windows Error Reporting, which writes crash dumps, could be called.
[[noreturn]] void CrashWithDumpsOff() {
  DisableCoreDumps();
  RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
  std::_Exit(1);
}

TEST(DisableCoreDumpsDeathTest, ACrashEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CrashWithDumpsOff(), ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace k3yz
