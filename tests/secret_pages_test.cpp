#include "core/secret_pages.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/emulation.h"
#include "tests/memory_map.h"
#include "tests/sanitizers.h"

namespace k3yz {
namespace {

using testing::MappingAt;

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

bool AllZero(const SecretPages& pages) {
  const auto* bytes = static_cast<const unsigned char*>(pages.data());
  return std::all_of(bytes, bytes + pages.size(), [](unsigned char b) { return b == 0; });
}

bool LockLimitAllows(std::size_t bytes) {
  rlimit limit{};
  return getrlimit(RLIMIT_MEMLOCK, &limit) == 0 &&
         (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= 8 * bytes);
}

TEST(SecretPages, WholePagesZeroedLockedAndLeftOutOfDumps) {
  for (const std::size_t bytes : {std::size_t{1}, kPage, kPage + 1, 3 * kPage}) {
    if (!LockLimitAllows(bytes)) {
      GTEST_SKIP() << "RLIMIT_MEMLOCK is too small to lock " << bytes << " bytes here";
    }
    const SecretPages pages(bytes);
    EXPECT_EQ(pages.size(), (bytes + kPage - 1) / kPage * kPage);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data()) % kPage, 0u);
    EXPECT_TRUE(AllZero(pages)) << bytes;
    EXPECT_TRUE(pages.locked()) << bytes;
    const auto mapping = MappingAt(pages.data());
    ASSERT_TRUE(mapping.has_value());
    if (!testing::VmFlagsShown()) {
      continue;  // qemu-user: no VmFlags to read
    }
    EXPECT_TRUE(mapping->Has("dd")) << "not left out of core dumps, " << bytes << " bytes";
#ifndef K3YZ_UNDER_ASAN  // whose mlock does nothing and says it worked
    EXPECT_TRUE(mapping->Has("lo")) << "not locked, " << bytes << " bytes";
#endif
  }
}

TEST(SecretPages, NoneForZeroBytes) {
  const SecretPages pages(0);
  EXPECT_EQ(pages.data(), nullptr);
  EXPECT_EQ(pages.size(), 0u);
}

TEST(SecretPages, MovedPagesHaveOneOwner) {
  SecretPages first(10);
  void* const data = first.data();
  SecretPages second(std::move(first));
  EXPECT_EQ(first.data(), nullptr);
  EXPECT_EQ(second.data(), data);
  first = std::move(second);
  EXPECT_EQ(first.data(), data);
  EXPECT_EQ(second.size(), 0u);
}

// Released pages come back wiped for the next secret of their size; beyond what a heap would
// keep (16 MiB) they go back to the system.
TEST(SecretPages, ReleasedPagesComeBackWipedOrGoBack) {
  for (const std::size_t bytes : {std::size_t{20}, 3 * kPage, std::size_t{1} << 20}) {
    void* released = nullptr;
    {
      SecretPages pages(bytes);
      std::memset(pages.data(), 'x', pages.size());
      released = pages.data();
    }
    const SecretPages again(bytes);
    EXPECT_EQ(again.data(), released) << bytes << " bytes: the released pages were not kept";
    EXPECT_TRUE(AllZero(again)) << bytes;
  }
  void* large = nullptr;
  {
    SecretPages pages(std::size_t{32} << 20);
    std::memset(pages.data(), 'x', pages.size());
    large = pages.data();
  }
  EXPECT_FALSE(MappingAt(large).has_value());
}

// Run in a child, so that its lock limit is the child's own: with room for two pages, the first
// two-page secret is locked, three pages more are not (though the process, as root, could lock
// them), and are still left out of dumps and usable; once the first goes, there is room again,
// for its pages kept for reuse or, as they give way, for a secret of another size.
// Set before the child starts: whether its pages' flags can be read (not under qemu-user).
bool vm_flags_shown = true;

[[noreturn]] void BeyondTheLockLimit() {
  const rlimit limit{2 * kPage, 2 * kPage};
  if (setrlimit(RLIMIT_MEMLOCK, &limit) != 0) {
    std::_Exit(10);
  }
  auto first = std::make_unique<SecretPages>(2 * kPage);
  const SecretPages beyond(3 * kPage);
  std::memset(beyond.data(), 'x', beyond.size());
  const auto mapping = MappingAt(beyond.data());
  const bool flags_ok = !vm_flags_shown || (mapping && mapping->Has("dd") && !mapping->Has("lo"));
  const bool beyond_ok = !beyond.locked() && flags_ok &&
                         static_cast<const char*>(beyond.data())[beyond.size() - 1] == 'x';
  const bool first_locked = first->locked();
  first.reset();
  auto same = std::make_unique<SecretPages>(2 * kPage);
  const bool same_locked = same->locked();
  same.reset();
  const SecretPages other(kPage);
  std::_Exit(!first_locked ? 1 : !beyond_ok ? 2 : !same_locked ? 3 : !other.locked() ? 4 : 0);
}

TEST(SecretPagesDeathTest, BeyondTheLockLimitUnlockedButStillOutOfDumps) {
  vm_flags_shown = testing::VmFlagsShown();
  GTEST_FLAG_SET(death_test_style, testing::DeathTestStyle());
  EXPECT_EXIT(BeyondTheLockLimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace k3yz
