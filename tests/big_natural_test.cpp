/*
 * Checks BigNatural by what it shows of itself: its bit length, the 128-bit windows read with
 * BitsFrom, and Compare. Results below 2^128 are held against plain U128 arithmetic done by the
 * two helpers here. Larger ones have no such reference, so they are compared with a slower route
 * to the same number, or with bit positions known in advance.
 */
#include "core/big_natural.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace k3yz {
namespace {

constexpr std::uint64_t kAllOnes = std::numeric_limits<std::uint64_t>::max();

// Unsigned 128-bit products wrap without notice, so the expected power must stay below 2^128, as
// 5^54 (126 bits) does. Exponent 0 gives 1, also for base 0.
U128 PowerIn128(std::uint64_t base, int exponent) {
  U128 power = 1;
  for (int i = 0; i < exponent; ++i) {
    power *= base;
  }
  return power;
}

int BitLengthOf(U128 value) {
  int bits = 0;
  for (; value != 0; value >>= 1) {
    ++bits;
  }
  return bits;
}

TEST(BigNatural, ZeroHasNoBitsWhateverMadeIt) {
  const BigNatural zero(0);
  EXPECT_EQ(zero.BitLength(), 0);
  EXPECT_EQ(zero.BitsFrom(0), 0u);

  BigNatural shifted(0);
  shifted.ShiftLeft(200);
  BigNatural multiplied(7);
  multiplied.MultiplyBy(0);
  BigNatural powered(7);
  powered.MultiplyByPower(PowerBase(0), 3);
  BigNatural big(kAllOnes);
  big.ShiftLeft(130);
  BigNatural difference = big;
  difference.Subtract(big);
  // Each of the four reaches zero by another operation, three of them starting from a nonzero
  // number.
  for (const BigNatural* made : {&shifted, &multiplied, &powered, &difference}) {
    EXPECT_EQ(Compare(*made, zero), 0);
    EXPECT_EQ(made->BitLength(), 0);
  }
  EXPECT_EQ(Compare(BigNatural(1), zero), 1);
}

// Powers below 2^128, against 128-bit arithmetic: whole limbs of factors and the rest.
TEST(BigNatural, PowersAgainstWideArithmetic) {
  struct Case {
    std::uint64_t base;
    int exponent;
  };
  const Case cases[] = {
      {5, 0},   {5, 1},   {5, 26},  {5, 27},   {5, 28},    {5, 54},   {3, 80}, {2, 63},
      {2, 127}, {273, 7}, {273, 8}, {273, 15}, {1025, 12}, {1, 1000}, {0, 0},  {kAllOnes, 1},
  };
  for (const Case& c : cases) {
    BigNatural value(1);
    value.MultiplyByPower(PowerBase(c.base), c.exponent);
    const U128 expected = PowerIn128(c.base, c.exponent);
    EXPECT_EQ(value.BitsFrom(0), expected) << c.base << "^" << c.exponent;
    // The value has at most 128 bits, so the upper half of this window lies past its top and must
    // read as zeros.
    EXPECT_EQ(value.BitsFrom(64), expected >> 64) << c.base << "^" << c.exponent;
    EXPECT_EQ(value.BitLength(), BitLengthOf(expected)) << c.base << "^" << c.exponent;
  }
}

// Beyond 128 bits: a power taken a limb's worth of factors at a time equals one factor at a
// time, and their quotient by one factor is one less power.
TEST(BigNatural, LargePowersOneFactorAtATime) {
  for (const std::uint64_t base : {3u, 5u, 273u, 1025u}) {
    for (const int exponent : {29, 100, 301}) {
      BigNatural at_once(1);
      at_once.MultiplyByPower(PowerBase(base), exponent);
      BigNatural singly(1);
      for (int i = 0; i < exponent; ++i) {
        singly.MultiplyBy(base);
      }
      EXPECT_EQ(Compare(at_once, singly), 0) << base << "^" << exponent;
      BigNatural one_more = singly;
      one_more.MultiplyBy(base);
      EXPECT_EQ(Compare(at_once, one_more), -1) << base << "^" << exponent;
      EXPECT_EQ(Compare(one_more, at_once), 1) << base << "^" << exponent;
    }
  }
}

TEST(BigNatural, ShiftsAndBitsFromAnyOffset) {
  BigNatural value(0xABCD);
  value.ShiftLeft(200);
  EXPECT_EQ(value.BitLength(), 216);
  EXPECT_EQ(value.BitsFrom(200), 0xABCDu);
  // The window starts 200 - 150 = 50 bits below the shifted value, which therefore appears moved
  // up by 50.
  EXPECT_EQ(value.BitsFrom(150), U128{0xABCD} << 50);
  EXPECT_EQ(value.BitsFrom(0), 0u);
  EXPECT_EQ(value.BitsFrom(300), 0u);
}

// 2^192 - 1: the borrow runs through every limb, and the top limb that empties goes.
TEST(BigNatural, SubtractionBorrowsAcrossLimbs) {
  BigNatural value(1);
  value.ShiftLeft(192);
  value.Subtract(BigNatural(1));
  EXPECT_EQ(value.BitLength(), 192);
  EXPECT_EQ(value.BitsFrom(0), ~U128{0});
  EXPECT_EQ(value.BitsFrom(128), U128{kAllOnes});
  // This is 2^192 - 2^128, with only the top limb filled. Taking it from 2^192 - 1 leaves 2^128 -
  // 1, so the length falls from 192 to 128.
  BigNatural limb_less(kAllOnes);
  limb_less.ShiftLeft(128);
  value.Subtract(limb_less);
  EXPECT_EQ(value.BitLength(), 128);
  EXPECT_EQ(Compare(value, limb_less), -1);
}

}  // namespace
}  // namespace k3yz
