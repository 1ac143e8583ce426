/*
 * Checks from the outside what SecretPages gets from Windows: size and alignment against the
 * system's page size, the contents, and the state of the address range as VirtualQuery reports it.
 * Together the tests show that an object holds a separate allocation, that a move hands it over at
 * the same address, and that destruction gives it back.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "core/secret_pages.h"

namespace k3yz {
namespace {

std::size_t PageSize() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwPageSize;
}

TEST(SecretPages, WholePagesOfTheirOwnZeroedAndLocked) {
  const std::size_t page = PageSize();
  // Sizes on both sides of a page boundary: with pages of 4096 bytes, 1 and 4096 take one page,
  // while 4097 takes two, 8192 bytes.
  for (const std::size_t bytes : {std::size_t{1}, page, page + 1, 3 * page}) {
    SCOPED_TRACE(bytes);
    const SecretPages pages(bytes);
    EXPECT_EQ(pages.size(), (bytes + page - 1) / page * page);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data()) % page, 0u);
    const auto* first = static_cast<const unsigned char*>(pages.data());
    EXPECT_TRUE(std::all_of(first, first + pages.size(), [](unsigned char b) { return b == 0; }));
    // A few pages fit in the default working set's minimum, within which VirtualLock locks.
    EXPECT_TRUE(pages.locked());
    MEMORY_BASIC_INFORMATION region{};
    ASSERT_NE(VirtualQuery(pages.data(), &region, sizeof region), 0u);
    // AllocationBase is where the whole reservation starts, so it equals the data pointer only if
    // the pages do not sit inside a larger one.
    EXPECT_EQ(region.AllocationBase, pages.data()) << "not an allocation of its own";
    EXPECT_EQ(region.State, static_cast<DWORD>(MEM_COMMIT));
  }
}

TEST(SecretPages, NoneForZeroBytesAndOneOwnerWhenMoved) {
  const SecretPages none(0);
  EXPECT_EQ(none.data(), nullptr);
  EXPECT_EQ(none.size(), 0u);
  SecretPages first(10);
  void* const data = first.data();
  const SecretPages second(std::move(first));
  EXPECT_EQ(first.data(), nullptr);
  EXPECT_EQ(second.data(), data);
}

TEST(SecretPages, ReleasedPagesGoBackToTheSystem) {
  void* data = nullptr;
  {
    const SecretPages pages(100);
    // Only the address is kept. It must not be read through once the block ends, but VirtualQuery
    // accepts it and reports a released range as free.
    data = pages.data();
  }
  MEMORY_BASIC_INFORMATION region{};
  ASSERT_NE(VirtualQuery(data, &region, sizeof region), 0u);
  EXPECT_EQ(region.State, static_cast<DWORD>(MEM_FREE));
}

}  // namespace
}  // namespace k3yz
