/*
 * Pins the memory arithmetic for a password, and the check that refuses one the gauge has no room
 * for, at the exact byte where each answer changes.
 */
#include "core/password_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/fixed_gauge.h"

namespace k3yz {
namespace {

// Two bytes a character plus the second argument's bytes a character, and 65536 once; a length of
// zero or less costs nothing at all.
TEST(PasswordCost, ThePasswordOneBlockAndWhatTheCallerKeeps) {
  EXPECT_EQ(PasswordCost(0, 8), 0u);
  EXPECT_EQ(PasswordCost(-7, 8), 0u);
  EXPECT_EQ(PasswordCost(1000000, 0), 2000000u + 65536u);
  EXPECT_EQ(PasswordCost(1000000, 2), 4000000u + 65536u);
  EXPECT_EQ(PasswordCost(2147483647, 8), 10 * std::uint64_t{2147483647} + 65536);
}

TEST(CheckMemoryFits, AsksTheGaugeOnlyAboveTheAffordableAndRefusesWhatItCannotGive) {
  struct Case {
    std::uint64_t needed;
    std::uint64_t available;
    int asked;
    bool refused;
  };
  // One byte past the limit brings in the gauge; a need equal to what it reports still passes.
  const Case cases[] = {
      {kAlwaysAffordable, 0, 0, false},
      {kAlwaysAffordable + 1, kAlwaysAffordable + 1, 1, false},
      {kAlwaysAffordable + 1, kAlwaysAffordable, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needed);
    testing::FixedGauge gauge(c.available);
    try {
      CheckMemoryFits(12345, c.needed, gauge);
      EXPECT_FALSE(c.refused);
    } catch (const PasswordMemoryError& error) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(error.length(), 12345);
      EXPECT_EQ(error.needed(), c.needed);
      EXPECT_EQ(error.available(), c.available);
    }
    EXPECT_EQ(gauge.asked, c.asked);
  }
}

}  // namespace
}  // namespace k3yz
