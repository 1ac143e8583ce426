#include "core/password_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace k3yz {
namespace {

TEST(PasswordCost, ThePasswordOneBlockAndWhatTheCallerKeeps) {
  EXPECT_EQ(PasswordCost(0, 8), 0u);
  EXPECT_EQ(PasswordCost(-7, 8), 0u);
  EXPECT_EQ(PasswordCost(1000000, 0), 2000000u + 65536u);
  EXPECT_EQ(PasswordCost(1000000, 2), 4000000u + 65536u);
  EXPECT_EQ(PasswordCost(2147483647, 8), 10 * std::uint64_t{2147483647} + 65536);
}

}  // namespace
}  // namespace k3yz
