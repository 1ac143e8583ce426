#include "core/memory_gauge.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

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
