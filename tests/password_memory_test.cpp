#include "core/password_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace k3yz {
namespace {

TEST(PasswordCost, ThePasswordTheFieldsCopyAndOneBlock) {
  EXPECT_EQ(PasswordCost(0), 0u);
  EXPECT_EQ(PasswordCost(-7), 0u);
  EXPECT_EQ(PasswordCost(1000000), 4000000u + 65536u);
  EXPECT_EQ(PasswordCost(2147483647), 4 * std::uint64_t{2147483647} + 65536);
}

}  // namespace
}  // namespace k3yz
