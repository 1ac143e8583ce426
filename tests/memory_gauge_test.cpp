#include "core/memory_gauge.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

// MemAvailable of /proc/meminfo in bytes: the kernel's "kB" there are KiB.
std::uint64_t MemAvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);) {
    if (line.starts_with("MemAvailable:")) {
      return std::stoull(line.substr(line.find_first_not_of(' ', 13))) * 1024;
    }
  }
  return 0;
}

// Whether a cgroup v2 memory limit (a memory.max other than "max") applies to this process, on
// the way from its cgroup up to the root: one may lower the gauge below MemAvailable.
bool UnderACgroupMemoryLimit() {
  const std::string root = "/sys/fs/cgroup";
  std::ifstream cgroups("/proc/self/cgroup");
  for (std::string line; std::getline(cgroups, line);) {
    if (!line.starts_with("0::/")) {
      continue;
    }
    for (std::filesystem::path group = root + line.substr(3);; group = group.parent_path()) {
      std::ifstream limit(group / "memory.max");
      std::string value;
      if (limit >> value && value != "max") {
        return true;
      }
      if (group.string().size() <= root.size()) {
        break;
      }
    }
  }
  return false;
}

TEST(SystemMemoryGauge, IsMemAvailableInKibibytesWhereNothingLowersIt) {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    GTEST_SKIP() << "an address-space limit lowers the gauge";
  }
  if (UnderACgroupMemoryLimit()) {
    GTEST_SKIP() << "a cgroup's memory limit may lower the gauge";
  }
  ASSERT_GT(MemAvailableBytes(), 0u);
  // MemAvailable moves while others run: it is read just before and just after the gauge, and
  // 1 % is allowed around them, well inside the 2.3 % that counting a kB as 1000 bytes loses.
  // A burst of memory traffic between the readings makes one try fail; five in a row never do.
  std::string tries;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::uint64_t before = MemAvailableBytes();
    const std::uint64_t gauge = SystemMemoryGauge().AvailableBytes();
    const std::uint64_t after = MemAvailableBytes();
    const std::uint64_t low = std::min(before, after), high = std::max(before, after);
    if (gauge >= low - low / 100 && gauge <= high + high / 100) {
      return;
    }
    tries +=
        "\n  " + std::to_string(before) + " " + std::to_string(gauge) + " " + std::to_string(after);
  }
  FAIL() << "the gauge is not MemAvailable (before, gauge, after):" << tries;
}

#ifndef K3YZ_UNDER_ASAN
[[noreturn]] void GaugeUnderACap() {
  const rlimit cap{std::uint64_t{4} << 30, std::uint64_t{4} << 30};
  setrlimit(RLIMIT_AS, &cap);
  std::_Exit(SystemMemoryGauge().AvailableBytes() < (std::uint64_t{4} << 30) ? 0 : 1);
}

TEST(SystemMemoryGaugeDeathTest, AnAddressSpaceLimitLowersIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(GaugeUnderACap(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace k3yz
