#include "core/memory_gauge.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/cgroup_memory.h"
#include "tests/address_space_limit.h"
#include "tests/sanitizers.h"

namespace k3yz {
namespace {

TEST(SystemMemoryGauge, NoMoreThanThePhysicalMemory) {
  const auto physical = static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) *
                        static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t available = SystemMemoryGauge().AvailableBytes();
  EXPECT_GT(available, 0u);
  EXPECT_LE(available, physical);
}

// What the gauge should say where no address-space limit applies: MemAvailable of /proc/meminfo
// (whose "kB" are KiB), lowered to what the cgroup's limit leaves.
std::uint64_t Expected() {
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);) {
    if (line.starts_with("MemAvailable:")) {
      const std::uint64_t kib = std::stoull(line.substr(line.find_first_not_of(' ', 13)));
      return std::min(kib * 1024, CgroupMemoryLeft());
    }
  }
  return 0;
}

TEST(SystemMemoryGauge, IsMemAvailableInKibibytesLoweredToTheCgroupsLimit) {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    GTEST_SKIP() << "an address-space limit lowers the gauge";
  }
  ASSERT_GT(Expected(), 0u);
  // Both move while others run: they are read just before and just after the gauge, and 1 % is
  // allowed around them, well inside the 2.3 % that counting a kB as 1000 bytes loses. A burst
  // of memory traffic between the readings makes one try fail; five in a row never do.
  std::string tries;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::uint64_t before = Expected();
    const std::uint64_t gauge = SystemMemoryGauge().AvailableBytes();
    const std::uint64_t after = Expected();
    const std::uint64_t low = std::min(before, after), high = std::max(before, after);
    if (gauge >= low - low / 100 && gauge <= high + high / 100) {
      return;
    }
    tries +=
        "\n  " + std::to_string(before) + " " + std::to_string(gauge) + " " + std::to_string(after);
  }
  FAIL() << "the gauge is not what MemAvailable and the cgroup leave (before, gauge, after):"
         << tries;
}

#ifndef K3YZ_UNDER_ASAN
[[noreturn]] void GaugeUnderACap() {
  const rlimit cap{std::uint64_t{4} << 30, std::uint64_t{4} << 30};
  setrlimit(RLIMIT_AS, &cap);
  std::_Exit(SystemMemoryGauge().AvailableBytes() < (std::uint64_t{4} << 30) ? 0 : 1);
}

TEST(SystemMemoryGaugeDeathTest, AnAddressSpaceLimitLowersIt) {
  if (!testing::AddressSpaceLimitTakes()) {
    GTEST_SKIP() << "an address-space limit does not take here (qemu-user ignores it)";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(GaugeUnderACap(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace k3yz
