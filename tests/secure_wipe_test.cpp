/*
 * Wipes the middle 17 bytes of a 19-byte array, so that a guard byte at either end betrays an
 * overrun, then tries length zero.
 */
#include "core/secure_wipe.h"

#include <gtest/gtest.h>

#include <array>

namespace k3yz {
namespace {

TEST(SecureWipe, ZeroesExactlyTheBytesItIsGiven) {
  std::array<unsigned char, 19> bytes;
  bytes.fill(0xA5);
  SecureWipe(bytes.data() + 1, 17);
  EXPECT_EQ(bytes.front(), 0xA5);
  EXPECT_EQ(bytes.back(), 0xA5);
  for (std::size_t i = 1; i <= 17; ++i) {
    EXPECT_EQ(bytes[i], 0) << "byte " << i;
  }
  SecureWipe(bytes.data(), 0);
  EXPECT_EQ(bytes.front(), 0xA5);
}

}  // namespace
}  // namespace k3yz
