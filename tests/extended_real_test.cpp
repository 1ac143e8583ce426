/*
 * Checks software arithmetic on 80-bit extended reals in two ways. Tables of hand-written bit
 * patterns pin down rounding, range ends and special values without using the CPU's own
 * arithmetic. Seeded random operands are then run through the same operations and through long
 * double, and the two results are compared as bits. In that second half, Operands draws the
 * values, RandomPair steers them towards hard cases, Compare words a difference and
 * ExpectNoMismatch drives the loop. These tests are skipped where long double is not the x87
 * format, so there the tables alone apply.
 */
#include "core/extended_real.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/long_double_bits.h"

namespace k3yz {
namespace {

// Bit 63 of the significand, which this format stores explicitly as the integer bit. A significand
// of kTop alone reads as 1.0, so the value is 2^(biased exponent - 0x3FFF).
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

constexpr ExtendedReal kZero{false, 0, 0};
constexpr ExtendedReal kNegativeZero{true, 0, 0};
constexpr ExtendedReal kOne{false, 0x3FFF, kTop};
constexpr ExtendedReal kOneHalf{false, 0x3FFE, kTop};
// The fields are sign, biased exponent and significand. 0xC000000000000000 has bits 63 and 62 set,
// which is 1 + 1/2; with the exponent one higher the same significand gives kThree.
constexpr ExtendedReal kOneAndHalf{false, 0x3FFF, 0xC000000000000000};
constexpr ExtendedReal kTwo{false, 0x4000, kTop};
constexpr ExtendedReal kThree{false, 0x4000, 0xC000000000000000};
// Biased exponent 0x7FFE is the last one for finite numbers, since 0x7FFF marks infinities and
// NaNs.
constexpr ExtendedReal kMaxFinite{false, 0x7FFE, ~std::uint64_t{0}};
constexpr ExtendedReal kMinNormal{false, 1, kTop};
// Biased exponent 0 uses the same scale as exponent 1 but without the integer bit, so this is
// 2^-63 times kMinNormal.
constexpr ExtendedReal kMinDenormal{false, 0, 1};
constexpr ExtendedReal kInfinity{false, 0x7FFF, kTop};
constexpr ExtendedReal kDefaultNaN{true, 0x7FFF, 0xC000000000000000};
// Bit 62 is the quiet bit. It is clear here, and the low bits 3 are the payload; quieting sets bit
// 62 and keeps the payload, giving 0xC000000000000003.
constexpr ExtendedReal kSignallingNaN{false, 0x7FFF, 0x8000000000000003};

// One row of the table. The NaN rows and the rows that tell -0 from 0 need a comparison of
// representations, not of numeric values: numerically a NaN equals nothing and the two zeros are
// equal.
struct BinaryCase {
  const char* name;
  ExtendedReal left;
  char op;  // '*' or '/'
  ExtendedReal right;
  ExtendedReal expected;
};

// Rounding, the ends of the exponent range and the special values, written out so that they
// hold on any CPU.
TEST(ExtendedRealTest, ProductsAndQuotientsRoundOnceToNearestEven) {
  // In the first tie, (1 + 2^-63) * 1.5 has the significand 0xC000000000000000 plus 1.5 units,
  // halfway between 1 and 2, so the even 2 wins. Among the denormals the unit is kMinDenormal:
  // kMinNormal * (1 - 2^-64) is 2^63 - 1/2 units, a tie between an odd number and 2^63, and
  // rounding up to 2^63 turns it into the smallest normal.
  const BinaryCase cases[] = {
      {"1 / 3", kOne, '/', kThree, {false, 0x3FFD, 0xAAAAAAAAAAAAAAAB}},
      {"2 / 3", kTwo, '/', kThree, {false, 0x3FFE, 0xAAAAAAAAAAAAAAAB}},
      {"exact 3 / 2", kThree, '/', kTwo, kOneAndHalf},
      {"tie 1.5 ulp up to even",
       {false, 0x3FFF, kTop | 1},
       '*',
       kOneAndHalf,
       {false, 0x3FFF, 0xC000000000000002}},
      {"tie 4.5 ulp down to even",
       {false, 0x3FFF, kTop | 3},
       '*',
       kOneAndHalf,
       {false, 0x3FFF, 0xC000000000000004}},
      {"tie 7.5 ulp up to even",
       {false, 0x3FFF, kTop | 5},
       '*',
       kOneAndHalf,
       {false, 0x3FFF, 0xC000000000000008}},
      {"just above a tie rounds up",
       kOne,
       '/',
       {false, 0x3FFE, ~std::uint64_t{0}},
       {false, 0x3FFF, kTop | 1}},
      {"overflow", kMaxFinite, '*', kTwo, kInfinity},
      {"overflow negative", -kMaxFinite, '/', kOneHalf, -kInfinity},
      {"max stays finite", kMaxFinite, '*', kOne, kMaxFinite},
      {"gradual underflow", kMinNormal, '/', kTwo, {false, 0, 0x4000000000000000}},
      {"denormal tie to even 1.5", {false, 0, 3}, '/', kTwo, {false, 0, 2}},
      {"denormal tie to even 0.5", kMinDenormal, '/', kTwo, kZero},
      {"denormal 0.75 up", kMinDenormal, '*', {false, 0x3FFE, 0xC000000000000000}, kMinDenormal},
      {"underflow keeps the sign", -kMinDenormal, '/', {false, 0x4001, kTop}, kNegativeZero},
      {"denormal rounds up to the smallest normal",
       kMinNormal,
       '*',
       {false, 0x3FFE, ~std::uint64_t{0}},
       kMinNormal},
      {"denormal operand", {false, 0, 0x4000000000000000}, '*', kTwo, kMinNormal},
      {"-0 * 3", kNegativeZero, '*', kThree, kNegativeZero},
      {"0 / -3", kZero, '/', -kThree, kNegativeZero},
      {"-0 / -1", kNegativeZero, '/', -kOne, kZero},
      {"1 / -0", kOne, '/', kNegativeZero, -kInfinity},
      {"-1 / inf", -kOne, '/', kInfinity, kNegativeZero},
      {"inf * -2", kInfinity, '*', -kTwo, -kInfinity},
      {"0 * inf", kZero, '*', kInfinity, kDefaultNaN},
      {"0 / 0", kZero, '/', kZero, kDefaultNaN},
      {"inf / inf", kInfinity, '/', -kInfinity, kDefaultNaN},
      {"NaN operand is quieted", kSignallingNaN, '*', kOne, {false, 0x7FFF, 0xC000000000000003}},
      {"quiet NaN wins over signalling",
       kSignallingNaN,
       '/',
       {true, 0x7FFF, 0xC000000000000001},
       {true, 0x7FFF, 0xC000000000000001}},
      {"unnormal read by its formula", {false, 0x4000, 0x4000000000000000}, '*', kThree, kThree},
      {"pseudo-denormal", {false, 0, kTop}, '*', kOne, kMinNormal},
      {"pseudo-zero", {false, 0x1234, 0}, '*', kThree, kZero},
  };
  for (const auto& c : cases) {
    // Any op other than '*' divides, so a new row with another operator needs a new branch here.
    const ExtendedReal got = c.op == '*' ? c.left * c.right : c.left / c.right;
    EXPECT_EQ(got, c.expected) << c.name << ": got " << Bits(got);
  }
}

// The significand has 64 bits, so each int64 fits without rounding. The minimum is the delicate
// row: its magnitude 2^63 has no positive int64, so negating it as a signed integer would
// overflow. 95040 is 0x17340, 17 bits long, hence exponent 0x3FFF + 16 and the digits moved up to
// bit 63.
TEST(ExtendedRealTest, FromInt64IsExact) {
  const std::pair<std::int64_t, ExtendedReal> cases[] = {
      {0, kZero},
      {1, kOne},
      {-1, -kOne},
      {3, kThree},
      {95040, {false, 0x400F, 0xB9A0000000000000}},
      {std::int64_t{1} << 62, {false, 0x403D, kTop}},
      {std::numeric_limits<std::int64_t>::max(), {false, 0x403D, 0xFFFFFFFFFFFFFFFE}},
      {std::numeric_limits<std::int64_t>::min(), {true, 0x403E, kTop}},
  };
  for (const auto& [integer, expected] : cases) {
    EXPECT_EQ(ExtendedReal::FromInt64(integer), expected) << integer;
  }
}

// From exponent 0x403E on, the lowest significand bit is worth at least 1, so nothing is left to
// round. One exponent lower it is worth 1/2: all ones there is 2^63 - 1/2, which ties to the even
// 2^63 and so carries into the exponent. Results that round to zero keep the operand's sign.
TEST(ExtendedRealTest, RoundToIntegerGoesToNearestEvenAndKeepsTheSign) {
  const std::pair<ExtendedReal, ExtendedReal> cases[] = {
      {kOneHalf, kZero},
      {-kOneHalf, kNegativeZero},
      {kOneAndHalf, kTwo},
      {{false, 0x4000, 0xA000000000000000}, kTwo},                  // 2.5
      {{true, 0x4000, 0xA000000000000000}, -kTwo},                  // -2.5
      {{false, 0x3FFE, 0xC000000000000000}, kOne},                  // 0.75
      {{true, 0x3FFD, kTop}, kNegativeZero},                        // -0.25
      {{false, 0x403D, ~std::uint64_t{0}}, {false, 0x403E, kTop}},  // 2^63 - 1/2 carries
      {{false, 0x403E, ~std::uint64_t{0}}, {false, 0x403E, ~std::uint64_t{0}}},  // no fraction
      {kMinDenormal, kZero},
      {-kInfinity, -kInfinity},
      {kSignallingNaN, {false, 0x7FFF, 0xC000000000000003}},
      {{false, 0x4000, 0x6000000000000000}, kTwo},  // unnormal 1.5
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(RoundToInteger(value), expected) << Bits(value);
  }
}

// The sign is dropped, so -7.875 gives 7. The all-ones significand at 0x403E is exactly 2^64 - 1,
// the largest value that fits; from 2^64 on the result stays at that maximum, so a caller cannot
// tell the two apart by the result. NaN gives 0, not the maximum.
TEST(ExtendedRealTest, TruncatedMagnitudeCutsAndSaturates) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  const std::pair<ExtendedReal, std::uint64_t> cases[] = {
      {{false, 0x4000, 0xA000000000000000}, 2},  // 2.5
      {{true, 0x4001, 0xFC00000000000000}, 7},   // -7.875
      {{false, 0x3FFE, ~std::uint64_t{0}}, 0},   // just below 1
      {{false, 0x403E, ~std::uint64_t{0}}, kMax},
      {{false, 0x403F, kTop}, kMax},  // 2^64
      {kInfinity, kMax},
      {kDefaultNaN, 0},
      {kMinDenormal, 0},
      {kNegativeZero, 0},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(TruncatedMagnitude(value), expected) << Bits(value);
  }
}

// An unnormal keeps its value: its significand moves up while the exponent goes down, so 0x4000
// with 0x4000000000000000 (2 * 0.5) becomes 1.0. A pseudo-denormal moves to exponent 1, which has
// the same scale as 0. Signalling NaNs also come out quiet.
TEST(ExtendedRealTest, CanonicalSetsTheIntegerBit) {
  const std::pair<ExtendedReal, ExtendedReal> cases[] = {
      {kThree, kThree},
      {{false, 0x4000, 0x4000000000000000}, kOne},  // unnormal
      {{true, 0, kTop}, -kMinNormal},               // pseudo-denormal
      {{false, 0, 0x1234}, {false, 0, 0x1234}},     // denormal stays
      {{true, 0x1234, 0}, kNegativeZero},           // pseudo-zero
      {{false, 0x7FFF, 0}, kInfinity},              // pseudo-infinity
      {kSignallingNaN, {false, 0x7FFF, 0xC000000000000003}},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(Canonical(value), expected) << Bits(value);
  }
}

// 10^n is 5^n * 2^n, and the power of two goes into the exponent, so only 5^n must fit the 64
// bits. 5^27 does and 5^28 does not, which makes 27 the last exact power.
TEST(ExtendedRealTest, PowersOfTenAreExactUpTo27) {
  EXPECT_EQ(PowerOfTen(0), kOne);
  std::int64_t power = 1;
  for (int n = 1; n <= 27; ++n) {
    // Exact values divide exactly.
    EXPECT_EQ(PowerOfTen(n) / PowerOfTen(n - 1), ExtendedReal::FromInt64(10)) << n;
    // 10^18 is the largest power of ten an int64 holds; another multiplication would overflow.
    if (n <= 18) {
      power *= 10;
      EXPECT_EQ(PowerOfTen(n), ExtendedReal::FromInt64(power)) << n;
    }
  }
  // The quotients above check each step relative to the one before; this fixes the far end as
  // bits.
  EXPECT_EQ(PowerOfTen(27), (ExtendedReal{false, 0x4058, 0xCECB8F27F4200F3A}));
  EXPECT_THROW(PowerOfTen(-1), std::out_of_range);
  EXPECT_THROW(PowerOfTen(28), std::out_of_range);
}

// ---- Against the hardware extended format ----

constexpr int kRandomCases = 1'000'000;

// Seeded operands that reach the cases where rounding is hard: ties, carries, overflow,
// gradual underflow, denormal operands.
class Operands {
 public:
  // The standard fixes the output of mt19937_64 for a given seed, so a reported case number leads
  // to the same operands on a rerun.
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Bits64() { return random_(); }
  // Gives 0 to n - 1; n must not be 0.
  unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }
  bool Coin() { return (random_() & 1) != 0; }

  // Each branch returns a value with bit 63 set, so the result is a normalised significand. In the
  // first, 2 bits give the odd number 3, shifted by 62 to 0xC000000000000000, which is 1.5.
  std::uint64_t Significand() {
    switch (Below(8)) {
      case 0: {  // few significant bits: exact products, exact halves
        const unsigned bits = 1 + Below(64);
        return OddOfBits(bits) << (64 - bits);
      }
      case 1:
        return ~std::uint64_t{0} - Below(8);  // rounding carries into the exponent
      case 2:
        return kTop + Below(8);
      default:
        return kTop | random_();
    }
  }

  // An odd number of exactly `bits` bits (1 to 64).
  std::uint64_t OddOfBits(unsigned bits) {
    // Shifting a 64-bit value by 64 is undefined, so the full width gets its mask separately.
    const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    // Setting the lowest bit makes the number odd, and setting bit `bits - 1` fixes its length;
    // for one bit both are the same bit and the result is 1.
    return (random_() & mask) | 1 | (std::uint64_t{1} << (bits - 1));
  }

  ExtendedReal Normal(std::uint16_t biased_exponent) {
    // A braced list is evaluated left to right, so the sign is drawn before the significand and
    // the sequence does not depend on the compiler.
    return {Coin(), biased_exponent, Significand()};
  }

  // Anywhere in the format: normal, denormal, zero, infinite or NaN (quiet or signalling,
  // with a payload, so that the choice between two NaN operands shows).
  ExtendedReal Anywhere() {
    const unsigned kind = Below(64);
    if (kind == 0)
      return {Coin(), 0, 0};
    if (kind == 1)
      return {Coin(), 0x7FFF, kTop};
    // The final 1 keeps the payload from being zero, which would make this an infinity. Bit 62 can
    // be set only by a shift of 1, so most of these NaNs are signalling.
    if (kind == 2)
      return {Coin(), 0x7FFF, kTop | (Bits64() >> (1 + Below(63))) | 1};
    if (kind < 7) {
      // The shift of at least 1 clears the integer bit, as a denormal requires.
      const std::uint64_t denormal = Significand() >> (1 + Below(63));
      return {Coin(), 0, denormal == 0 ? 1 : denormal};
    }
    return Normal(static_cast<std::uint16_t>(1 + Below(0x7FFE)));
  }

  // Biased exponents around 1.0.
  ExtendedReal Moderate(unsigned spread) {
    // With a spread of 80 this gives exponents 0x3FFF - 80 to 0x3FFF + 80. The spread must stay
    // below 0x3FFF, or the unsigned subtraction leaves the normal range.
    return Normal(static_cast<std::uint16_t>(0x3FFF - spread + Below(2 * spread + 1)));
  }

 private:
  std::mt19937_64 random_;
};

// Narrows without a check, so callers must pass 1 to 0x7FFE for a normal number.
std::uint16_t Biased(int exponent) {
  return static_cast<std::uint16_t>(exponent);
}

// A pair whose exact result lies near the given biased exponent, for * (product) or /.
std::pair<ExtendedReal, ExtendedReal> PairNear(Operands& random, char op, int target) {
  // Biased exponents add up with one bias too many, so the right one is target + 0x3FFF - left.
  // The target may be negative, and the ranges for left are chosen by its side so that both
  // operands stay normal: for target -68 and left 16300, right is 15.
  if (op == '*') {
    const int left = target > 0x3FFF ? 0x3FFF + 8 + static_cast<int>(random.Below(16000))
                                     : 1 + static_cast<int>(random.Below(16300));
    return {random.Normal(Biased(left)), random.Normal(Biased(target + 0x3FFF - left))};
  }
  // A quotient loses the bias, so the dividend gets target + right - 0x3FFF. The margin of 80
  // keeps that positive for low targets: -68 with the smallest divisor exponent gives 12.
  const int right = target > 0x3FFF ? 1 + static_cast<int>(random.Below(16000))
                                    : 0x3FFF + 80 + static_cast<int>(random.Below(16300));
  return {random.Normal(Biased(target + right - 0x3FFF)), random.Normal(Biased(right))};
}

std::pair<ExtendedReal, ExtendedReal> RandomPair(Operands& random, char op) {
  switch (random.Below(8)) {
    case 0:
      return {random.Anywhere(), random.Anywhere()};
    case 1:  // lands on or next to the denormals
      // Targets run from -68 to 3. At about -63 the result is half of the smallest denormal, so
      // the range covers rounding to zero, all denormal lengths and the first normals.
      return PairNear(random, op, static_cast<int>(random.Below(72)) - 68);
    case 2:  // lands next to overflow
      // Targets 0x7FFC to 0x7FFF, on both sides of the last finite exponent 0x7FFE.
      return PairNear(random, op, 0x7FFE - 2 + static_cast<int>(random.Below(4)));
    case 3: {
      if (op == '*') {  // odd factors of k and 66 - k bits: the product is a tie half the time
        // The odd product has 65 or 66 bits. With 65, one bit is cut off and it is a 1, an exact
        // tie; with 66, the two bits cut off are 01 or 11, just off the tie.
        const unsigned bits = 2 + random.Below(63);
        return {{random.Coin(), 0x3FFF, random.OddOfBits(bits) << (64 - bits)},
                {random.Coin(), 0x3FFE, random.OddOfBits(66 - bits) << (bits - 2)}};
      }
      // Divisors of few bits give exact quotients, which fall onto ties among the denormals.
      auto [dividend, divisor] = PairNear(random, '/', static_cast<int>(random.Below(70)) - 66);
      const unsigned bits = 1 + random.Below(3);
      // Sign and exponent of the drawn divisor are kept, so the quotient stays near its target. A
      // one-bit divisor is a power of two and leaves the dividend's significand unchanged, so only
      // the denormal range can force a rounding.
      return {
          dividend,
          {divisor.negative(), divisor.biased_exponent(), random.OddOfBits(bits) << (64 - bits)}};
    }
    default:
      // Half of all pairs come here; their results stay far from both ends of the range, so this
      // tests plain rounding.
      return {random.Moderate(80), random.Moderate(80)};
  }
}

// Runs `check` on kRandomCases operands; it returns an empty text or a mismatch description.
void ExpectNoMismatch(const std::function<std::string(Operands&)>& check, std::uint64_t seed) {
  // The hardware follows the current rounding mode, and the expected results are those of
  // nearest-even. Under another mode the comparison would mean nothing, so the function returns
  // here.
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  Operands random(seed);
  int mismatches = 0;
  // Ten mismatches end the run, so a systematic error does not flood the log.
  for (int i = 0; i < kRandomCases && mismatches < 10; ++i) {
    const std::string mismatch = check(random);
    if (!mismatch.empty()) {
      ++mismatches;
      ADD_FAILURE() << "case " << i << ": " << mismatch;
    }
  }
}

// Empty when equal; the operands are put into words only for a mismatch.
std::string Compare(const char* what, const ExtendedReal& got, long double want,
                    std::initializer_list<ExtendedReal> operands, const std::string& note = {}) {
  // Both sides are compared as ExtendedReal, because as long double a NaN would never match and -0
  // would equal 0.
  const ExtendedReal hardware = FromLongDouble(want);
  if (got == hardware)
    return {};
  std::string text = what;
  for (const auto& operand : operands) {
    text += ' ';
    text += Bits(operand);
  }
  return text + note + ": software " + Bits(got) + ", hardware " + Bits(hardware);
}

class ExtendedRealHardwareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running. Another long double format would
    // round at a different width, and the comparison would fail on correct results.
    if (!kHardwareExtended)
      GTEST_SKIP() << "long double is not the x87 extended format";
  }
};

TEST_F(ExtendedRealHardwareTest, ProductMatchesBitForBit) {
  ExpectNoMismatch(
      [](Operands& random) {
        const auto [a, b] = RandomPair(random, '*');
        return Compare("*", a * b, ToLongDouble(a) * ToLongDouble(b), {a, b});
      },
      1);
}

TEST_F(ExtendedRealHardwareTest, QuotientMatchesBitForBit) {
  ExpectNoMismatch(
      [](Operands& random) {
        const auto [a, b] = RandomPair(random, '/');
        return Compare("/", a / b, ToLongDouble(a) / ToLongDouble(b), {a, b});
      },
      2);
}

TEST_F(ExtendedRealHardwareTest, ScalingByPowersOfTenMatchesBitForBit) {
  long double powers[28];
  powers[0] = 1.0L;
  for (int n = 1; n < 28; ++n)
    powers[n] = powers[n - 1] * 10.0L;  // exact up to 10^27
  ExpectNoMismatch(
      [&powers](Operands& random) {
        // Moderate values stay in range even after scaling by 10^27, about 2^90; one draw in
        // sixteen may be anything, which brings in overflow, underflow and special values.
        const ExtendedReal value = random.Below(16) == 0 ? random.Anywhere() : random.Moderate(200);
        const int n = static_cast<int>(random.Below(28));
        const ExtendedReal power = PowerOfTen(n);
        const std::string note = " 10^" + std::to_string(n);
        if (random.Coin()) {
          // The hardware side uses its own powers, built by multiplication, so a wrong entry from
          // PowerOfTen shows up as a mismatch too.
          return Compare("*", value * power, ToLongDouble(value) * powers[n], {value}, note);
        }
        return Compare("/", value / power, ToLongDouble(value) / powers[n], {value}, note);
      },
      3);
}

TEST_F(ExtendedRealHardwareTest, RoundToIntegerMatchesBitForBit) {
  ExpectNoMismatch(
      [](Operands& random) {
        // Exponents from 1/8 to 2^66 put the binary point everywhere, and the values of few
        // bits are exact halves.
        const ExtendedReal value =
            random.Below(16) == 0
                ? random.Anywhere()
                : random.Normal(Biased(0x3FFF - 3 + static_cast<int>(random.Below(70))));
        // nearbyint rounds in the current mode, which ExpectNoMismatch has checked to be
        // nearest-even.
        return Compare("round", RoundToInteger(value), std::nearbyint(ToLongDouble(value)),
                       {value});
      },
      4);
}

TEST_F(ExtendedRealHardwareTest, FromInt64AndTruncatedMagnitudeMatch) {
  ExpectNoMismatch(
      [](Operands& random) {
        // The shift of 1 to 63 varies the length of the number and leaves at most 2^63 - 1, so the
        // negation that follows cannot overflow. The int64 minimum is therefore never drawn here;
        // the table covers it.
        const auto integer = static_cast<std::int64_t>(random.Bits64() >> (1 + random.Below(63)));
        const std::int64_t signed_integer = random.Coin() ? integer : -integer;
        std::string mismatch =
            Compare("from", ExtendedReal::FromInt64(signed_integer),
                    static_cast<long double>(signed_integer), {}, std::to_string(signed_integer));
        if (!mismatch.empty())
          return mismatch;

        // Exponents up to 70 on either side of 1.0 give values that truncate to 0 as well as
        // values past 2^64.
        const ExtendedReal value = random.Moderate(70);
        const long double magnitude = std::fabs(ToLongDouble(value));
        // Converting a long double of 2^64 or more to uint64 is undefined, so the saturated result
        // is chosen before the cast.
        const std::uint64_t expected = magnitude >= 0x1p64L
                                           ? std::numeric_limits<std::uint64_t>::max()
                                           : static_cast<std::uint64_t>(magnitude);  // truncates
        // The lambda has no declared return type, so each return must yield a std::string; a bare
        // {} would not compile.
        if (TruncatedMagnitude(value) == expected)
          return std::string();
        return "truncate " + Bits(value) + ": " + std::to_string(TruncatedMagnitude(value)) +
               " != " + std::to_string(expected);
      },
      5);
}

}  // namespace
}  // namespace k3yz
