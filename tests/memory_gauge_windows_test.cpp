/*
 * Holds the gauge's reading above zero and within the totals Windows itself reports.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "core/memory_gauge.h"

namespace k3yz {
namespace {

MEMORYSTATUSEX Status() {
  MEMORYSTATUSEX status{};
  // GlobalMemoryStatusEx fails unless the size is set first.
  status.dwLength = sizeof status;
  EXPECT_TRUE(GlobalMemoryStatusEx(&status));
  return status;
}

TEST(SystemMemoryGauge, NoMoreThanThePhysicalMemoryOrTheCommitLimit) {
  const std::uint64_t available = SystemMemoryGauge().AvailableBytes();
  const MEMORYSTATUSEX status = Status();
  EXPECT_GT(available, 0u);
  EXPECT_LE(available, status.ullTotalPhys);
  // Despite its name, this is the commit limit, not the page file's size.
  EXPECT_LE(available, status.ullTotalPageFile);
}

}  // namespace
}  // namespace k3yz
