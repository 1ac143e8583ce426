/*
 * Checks the decimal text that FormatFieldReal gives an extended value, and the division behind
 * GuessBound. Two tables pair exact bit patterns with expected texts and need no particular long
 * double format. The FieldRealHardwareTest cases then compare seeded random values with
 * ReferenceText, a second rendering in hardware long double, and read texts back through strtold
 * over the normal exponent range. Those cases run only where long double has the x87 layout, and
 * there they also confirm the patterns in kNearest that the text tables take their inputs from.
 */
#include "core/field_real.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "core/extended_real.h"
#include "tests/long_double_bits.h"

namespace k3yz {
namespace {

// The extended values nearest to these decimals, worked out once (and re-checked below
// against the C library's correctly rounded strtold).
struct NearestToDecimal {
  const char* decimal;
  // Sign, biased exponent, then a 64-bit significand whose top bit is the integer bit. For 0.1 the
  // exponent is 0x3FFB - 0x3FFF = -4 and 0xCCCCCCCCCCCCCCCD / 2^63 is about 1.6; 1.6 x 2^-4 = 0.1.
  ExtendedReal value;
};
constexpr NearestToDecimal kNearest[] = {
    {"1e-7", {false, 0x3FE7, 0xD6BF94D5E57A42BC}},
    {"1.23456789012345678e16", {false, 0x4034, 0xAF715175AD2E1F33}},
    {"4.6e25", {false, 0x4054, 0x983383FCA34ACBB8}},
    {"0.1", {false, 0x3FFB, 0xCCCCCCCCCCCCCCCD}},
    {"0.0001", {false, 0x3FF1, 0xD1B71758E219652C}},
    {"0.00012345678901234567", {false, 0x3FF2, 0x81742DF0C05B9F9E}},
    {"0.000099999", {false, 0x3FF1, 0xD1B68DE882D82E77}},
    {"0.00009999999999999995", {false, 0x3FF1, 0xD1B71758E21947A8}},
    {"0.00001", {false, 0x3FEE, 0xA7C5AC471B478423}},
    {"-0.00001", {true, 0x3FEE, 0xA7C5AC471B478423}},
    {"12345.678901234549946", {false, 0x400C, 0xC0E6B731E29E6C97}},
    {"23456.789012345549946", {false, 0x400D, 0xB74193F96D188DF6}},
    {"0.00010000000000000049946", {false, 0x3FF1, 0xD1B71758E21A8C00}},
    {"1e100", {false, 0x414B, 0x924D692CA61BE758}},
    {"1e-100", {false, 0x3EB2, 0xDFF9772470297EBD}},
    {"-1.5e-3000", {true, 0x1911, 0xDEF736B026C39720}},
};
constexpr ExtendedReal kNearestTwoThirds{false, 0x3FFE, 0xAAAAAAAAAAAAAAAB};
// The largest extended values below 10 and below 10^-6 (re-checked below with nextafter).
constexpr ExtendedReal kJustBelowTen{false, 0x4002, 0x9FFFFFFFFFFFFFFF};
constexpr ExtendedReal kJustBelowMillionth{false, 0x3FEB, 0x8637BD05AF6C69B5};

// Looks a pattern up by the exact spelling of its decimal, so 0.00001 and 1e-5 would be different
// keys. An unknown spelling records a failure and yields a default value, and the calling test
// carries on.
ExtendedReal Nearest(const char* decimal) {
  for (const auto& entry : kNearest) {
    if (std::strcmp(entry.decimal, decimal) == 0)
      return entry.value;
  }
  ADD_FAILURE() << "no pattern for " << decimal;
  return {};
}

ExtendedReal Integer(std::int64_t value) {
  return ExtendedReal::FromInt64(value);
}

// Exact for a power-of-two denominator.
ExtendedReal Ratio(std::int64_t numerator, std::int64_t denominator) {
  return Integer(numerator) / Integer(denominator);
}

// GuessBound as the generate command forms it from the product V x T.
ExtendedReal Bound(std::int64_t product) {
  return Integer(product) / GuessProbability;
}

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t c : text) {
    // Each unit outside ASCII becomes one '?', which keeps the length but makes two such
    // characters look alike. The expected texts in this file are plain ASCII without '?', so a
    // stray character in a result still shows as a difference.
    narrow += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return narrow;
}

struct TextCase {
  const char* name;
  ExtendedReal value;
  char16_t separator;
  const char16_t* text;
};

// The rules behind the rows: 18 digits are formed, digit 16 alone decides whether the first 15 go
// up, trailing zeros are dropped, and the E form starts once there are more than 15 integer
// digits. For 1000000000000025 the digits are 100000000000002500; digit 16 is 5, so the text is
// 1.00000000000003E15. For 999999999999999.5 the carry adds an integer digit, which gives 1E15.
TEST(FieldRealTest, DisplaysEveryEdgeCase) {
  constexpr std::int64_t kTwo31 = std::int64_t{1} << 31;
  const TextCase cases[] = {
      {"GuessProbability (extended nearest to 1e-7)", GuessProbability, u'.', u"1E-7"},
      {"0", ExtendedReal{}, u'.', u"0"},
      {"GuessBound for V x T = 0", Bound(0), u'.', u"0"},
      {"GuessBound for V x T = 1", Bound(1), u'.', u"10000000"},
      {"GuessBound for V x T = 95040 (11 x 8640)", Bound(95040), u'.', u"950400000000"},
      {"GuessBound for V x T = -95040", Bound(-95040), u'.', u"-950400000000"},
      {"-950400000000", Integer(-950400000000), u'.', u"-950400000000"},
      {"10^14", Integer(100000000000000), u'.', u"100000000000000"},
      {"GuessBound for V x T = 10^7", Bound(10000000), u'.', u"100000000000000"},
      {"999999999999999", Integer(999999999999999), u'.', u"999999999999999"},
      {"GuessBound for V x T = 99999999", Bound(99999999), u'.', u"999999990000000"},
      {"999999999999999.25", Ratio(3999999999999997, 4), u'.', u"999999999999999"},
      {"999999999999999.5", Ratio(1999999999999999, 2), u'.', u"1E15"},
      {"10^15", Integer(1000000000000000), u'.', u"1E15"},
      {"GuessBound for V x T = 10^8", Bound(100000000), u'.', u"1E15"},
      {"1000000000000005", Integer(1000000000000005), u'.', u"1.00000000000001E15"},
      {"1000000000000025", Integer(1000000000000025), u'.', u"1.00000000000003E15"},
      {"GuessBound for V x T = 950400000", Bound(950400000), u'.', u"9.504E15"},
      {"the same with a comma as separator", Bound(950400000), u',', u"9,504E15"},
      {"extended nearest to 1.23456789012345678e16", Nearest("1.23456789012345678e16"), u'.',
       u"1.23456789012346E16"},
      {"2.147483647e16", Integer(21474836470000000), u'.', u"2.147483647E16"},
      {"GuessBound for V x T = 2147483647", Bound(2147483647), u'.', u"2.147483647E16"},
      {"extended nearest to 4.6e25", Nearest("4.6e25"), u'.', u"4.6E25"},
      {"GuessBound for V x T = 2^62", Bound(kTwo31 * kTwo31), u'.', u"4.61168601842739E25"},
      {"GuessBound for V x T = (2^31 - 1)^2", Bound((kTwo31 - 1) * (kTwo31 - 1)), u'.',
       u"4.61168601413242E25"},
      {"GuessBound for V x T = -2147483648 x 2147483647", Bound(-kTwo31 * (kTwo31 - 1)), u'.',
       u"-4.6116860162799E25"},
      {"10^20", PowerOfTen(20), u'.', u"1E20"},
      {"0.5", Ratio(1, 2), u'.', u"0.5"},
      {"0.5 with a comma as separator", Ratio(1, 2), u',', u"0,5"},
      {"extended nearest to 0.1", Nearest("0.1"), u'.', u"0.1"},
      {"extended nearest to 2/3", kNearestTwoThirds, u'.', u"0.666666666666667"},
      {"1234567.5", Ratio(2469135, 2), u'.', u"1234567.5"},
      {"1234567.5 with a comma as separator", Ratio(2469135, 2), u',', u"1234567,5"},
      {"10000000000000.5", Ratio(20000000000001, 2), u'.', u"10000000000000.5"},
      {"extended nearest to 0.0001", Nearest("0.0001"), u'.', u"0.0001"},
      {"extended nearest to 0.00012345678901234567", Nearest("0.00012345678901234567"), u'.',
       u"0.000123456789012346"},
      {"extended nearest to 0.000099999", Nearest("0.000099999"), u'.', u"9.9999E-5"},
      {"extended nearest to 0.00009999999999999995", Nearest("0.00009999999999999995"), u'.',
       u"0.0001"},
      {"extended nearest to 0.00001", Nearest("0.00001"), u'.', u"1E-5"},
      {"extended nearest to -0.00001", Nearest("-0.00001"), u'.', u"-1E-5"},
      {"extended nearest to 12345.678901234549946", Nearest("12345.678901234549946"), u'.',
       u"12345.6789012346"},
      {"extended nearest to 23456.789012345549946", Nearest("23456.789012345549946"), u'.',
       u"23456.7890123455"},
      // Below 1 the estimate is floored: here it is one too low, so the digits are rounded to
      // 19 and then to 18, and digit 16 comes out 5 (rounded once, it would be 4).
      {"extended nearest to 0.00010000000000000049946", Nearest("0.00010000000000000049946"), u'.',
       u"0.000100000000000001"},
      // N rounds up to 10^18: ten times 10^17, one decimal exponent more.
      {"largest extended below 10", kJustBelowTen, u'.', u"10"},
      {"largest extended below 10^-6", kJustBelowMillionth, u'.', u"1E-6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(FormatFieldReal(c.value, c.separator)), Narrow(c.text))
        << c.name << " = " << Bits(c.value);
  }
}

// Outside the display's range the 18 digits are formed exactly (texts worked out with exact
// rational arithmetic); the specials have texts of their own.
TEST(FieldRealTest, GivesASoundTextOutsideTheDisplayRange) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  // Denormals have exponent field 0 and a clear top bit; infinity and NaN have 0x7FFF. The
  // unnormal row has exponent 1 but a significand of one half, and 2 x 0.5 must still show as 1.
  // The largest denormal and the smallest normal differ by one unit in the last bit, far past
  // digit 15, so they share a text.
  const TextCase cases[] = {
      {"negative zero", {true, 0, 0}, u'.', u"0"},
      {"pseudo-zero", {true, 0x1234, 0}, u'.', u"0"},
      {"smallest denormal", {false, 0, 1}, u'.', u"3.64519953188247E-4951"},
      {"largest denormal", {false, 0, kTop - 1}, u'.', u"3.36210314311209E-4932"},
      {"smallest normal", {false, 1, kTop}, u'.', u"3.36210314311209E-4932"},
      {"largest finite", {false, 0x7FFE, ~std::uint64_t{0}}, u',', u"1,18973149535723E4932"},
      {"largest finite, negative",
       {true, 0x7FFE, ~std::uint64_t{0}},
       u'.',
       u"-1.18973149535723E4932"},
      {"2^-34, the first power of two below the exact scalings",
       {false, 0x3FDD, kTop},
       u'.',
       u"5.82076609134674E-11"},
      {"2^150, the first power of two above them",
       {false, 0x4095, kTop},
       u'.',
       u"1.42724769270596E45"},
      {"extended nearest to 1e100", Nearest("1e100"), u'.', u"1E100"},
      {"extended nearest to 1e-100", Nearest("1e-100"), u'.', u"1E-100"},
      {"extended nearest to -1.5e-3000", Nearest("-1.5e-3000"), u',', u"-1,5E-3000"},
      {"unnormal 1", {false, 0x4000, kTop >> 1}, u'.', u"1"},
      {"infinity", {false, 0x7FFF, kTop}, u'.', u"INF"},
      {"negative infinity", {true, 0x7FFF, kTop}, u'.', u"-INF"},
      {"NaN", {true, 0x7FFF, 0xC000000000000000}, u'.', u"NAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(FormatFieldReal(c.value, c.separator)), Narrow(c.text))
        << c.name << " = " << Bits(c.value);
  }
}

// ---- Against a plain long-double rendering of the same rules ----

class FieldRealHardwareTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion in SetUp keeps gtest from running the test body. The comparisons
  // therefore never start with another long double format, or under another rounding mode, where
  // nearbyint and the divisions could give other digits.
  void SetUp() override {
    if (!kHardwareExtended)
      GTEST_SKIP() << "long double is not the x87 extended format";
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  }
};

// The display's rules written again, independently and plainly, in hardware long double.
// Plain char buffers keep a million cases quick in a debug build.
struct Text {
  // Holds no terminator; size alone marks the end. The longest text in the display range is a
  // sign, 0.000 and 15 digits, 21 characters in all, so 40 leaves room.
  char chars[40];
  std::size_t size = 0;
  void Add(char c) { chars[size++] = c; }
  void Add(const char* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      Add(from[i]);
  }
  std::string str() const { return {chars, size}; }
};

// Scales the magnitude to an 18-digit integer, cuts that to 15 digits by hand and places the point
// by exponent, the number of digits before it: 3 for 123, 0 for 0.5, -3 for 0.0001. Negative zero
// takes the early return, so zero never shows a sign.
Text ReferenceText(long double x) {
  Text text;
  if (x == 0) {
    text.Add('0');
    return text;
  }
  const long double m = std::fabs(x);
  int frexp_exponent = 0;
  std::frexp(m, &frexp_exponent);
  const int e = frexp_exponent - 1;  // 2^e <= m < 2^(e+1)
  // 19728 / 65536 is a little below log10(2), so the estimate can come out one too low, which the
  // step after the scaling corrects. For m = 10, e is 3 and floor(0.903) + 1 gives 1, where the
  // true digit count is 2.
  const int estimate = static_cast<int>(std::floor(19728.0L * e / 65536.0L)) + 1;
  const int k = 18 - estimate;
  long double power = 1;
  // Powers up to 10^27 are exact in long double because 5^27 is below 2^63. Over the display range
  // k stays between -27 and 27, so the scaling rounds only once; 2^-34 and 2^150 would already
  // need 10^28.
  for (int i = 0; i < std::abs(k); ++i)
    power *= 10;
  const long double y = k > 0 ? m * power : k < 0 ? m / power : m;
  long double n = std::nearbyint(y);
  int exponent = estimate;
  // Reached when the estimate was one too low; the digits are then rounded a second time. For
  // 12345.678901234549946, n is 1234567890123454995, and a tenth of that, a tie, goes to the even
  // 123456789012345500. Digit 16 is now 5 and the text ends in 46, where a single rounding would
  // give ...499 and end in 45.
  if (n >= 1e18L) {
    n = std::nearbyint(n / 10);
    ++exponent;
  }
  char digits[24];
  std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n));  // 18 digits
  int count = 15;
  // Digits 17 and 18 play no part in this decision. The carry runs back through nines:
  // 129999999999999 becomes 130000000000000, while fifteen nines leave i at -1, so the digits
  // restart as a single 1 with the exponent one higher.
  if (digits[15] >= '5') {  // add one to the first fifteen, by hand
    int i = 14;
    while (i >= 0 && digits[i] == '9')
      digits[i--] = '0';
    if (i < 0) {
      digits[0] = '1';
      count = 1;
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  while (digits[count - 1] == '0')
    --count;

  if (std::signbit(x))
    text.Add('-');
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      // Takes only as much of the literal as is needed: exponent 0 gives "0." before the digits,
      // and exponent -3 gives all five characters, as in 0.0001.
      text.Add("0.000", static_cast<std::size_t>(2 - exponent));
      text.Add(digits, static_cast<std::size_t>(count));
    } else if (count <= exponent) {
      text.Add(digits, static_cast<std::size_t>(count));
      for (int i = count; i < exponent; ++i)
        text.Add('0');
    } else {
      text.Add(digits, static_cast<std::size_t>(exponent));
      text.Add('.');
      text.Add(digits + exponent, static_cast<std::size_t>(count - exponent));
    }
  } else {
    text.Add(digits[0]);
    if (count > 1) {
      text.Add('.');
      text.Add(digits + 1, static_cast<std::size_t>(count - 1));
    }
    char shown[8];
    const int length = std::snprintf(shown, sizeof shown, "E%d", exponent - 1);
    text.Add(shown, static_cast<std::size_t>(length));
  }
  return text;
}

// Seeded values over the whole display range, 10^-9 to below 10^45, with many next to the
// cut on digit 16, next to a carry of fifteen nines, and integers and halves.
long double DisplayValue(std::mt19937_64& random) {
  long double magnitude = 0;
  switch (random() % 4) {
    case 0: {
      const int exponent = -8 + static_cast<int>(random() % 54);  // -8 to 45
      // Half of these heads are fifteen nines, where a tail of 500 forces the full carry and 499
      // stops just short of it. With exponent 16, 999999999999999500 becomes 9999999999999995,
      // which must show as 1E16.
      const std::uint64_t head =
          random() % 2 == 0 ? 999999999999999 : 100000000000000 + random() % 900000000000000;
      const std::uint64_t tail = random() % 3 == 0   ? 500
                                 : random() % 3 == 0 ? 499
                                                     : random() % 1000;
      const auto digits = static_cast<long double>(head * 1000 + tail);  // 18 digits, exact
      long double power = 1;
      for (int i = 0; i < std::abs(exponent - 18); ++i)
        power *= 10;
      magnitude = exponent >= 18 ? digits * power : digits / power;
      break;
    }
    case 1:
      magnitude = static_cast<long double>(random() >> (random() % 64)) / (random() % 2 + 1);
      break;
    default:
      magnitude = std::ldexp(static_cast<long double>(random() | (std::uint64_t{1} << 63)),
                             static_cast<int>(random() % 180) - 30 - 63);
  }
  // Values outside the range, zero included, become 1, because ReferenceText relies on powers of
  // ten that are exact only within it.
  if (magnitude < 1e-9L || magnitude >= 1e45L)
    magnitude = 1;
  return random() % 2 == 0 ? magnitude : -magnitude;
}

// A speed or lifetime: the extremes, the small ones, and any 32-bit value.
std::int64_t Factor(std::mt19937_64& random) {
  constexpr std::int64_t kExtremes[] = {std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max(),
                                        std::numeric_limits<std::int32_t>::min() + 1,
                                        -1,
                                        0,
                                        1};
  switch (random() % 4) {
    case 0:
      return kExtremes[random() % std::size(kExtremes)];
    case 1:
      return static_cast<std::int64_t>(random() % 20001) - 10000;
    default:
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(random()));
  }
}

// Compares character by character and builds a string for the reference only when there is
// something to report. The counter belongs to the calling test and caps the messages at ten;
// further differences are just counted, but the test has failed by then.
void ExpectSameText(const ExtendedReal& value, int& mismatches) {
  const std::u16string ours = FormatFieldReal(value, u'.');
  const Text reference = ReferenceText(ToLongDouble(value));
  bool same = ours.size() == reference.size;
  for (std::size_t i = 0; same && i < reference.size; ++i) {
    same = ours[i] == static_cast<char16_t>(reference.chars[i]);
  }
  if (!same && ++mismatches <= 10) {
    ADD_FAILURE() << Bits(value) << ": " << Narrow(ours) << " but the long double rendering gives "
                  << reference.str();
  }
}

constexpr int kRandomCases = 1'000'000;

TEST_F(FieldRealHardwareTest, MatchesLongDoubleRenderingOverTheDisplayRange) {
  std::mt19937_64 random(11);
  int mismatches = 0;
  for (int i = 0; i < kRandomCases; ++i) {
    ExpectSameText(FromLongDouble(DisplayValue(random)), mismatches);
  }
}

TEST_F(FieldRealHardwareTest, MatchesLongDoubleRenderingForGuessBounds) {
  std::mt19937_64 random(12);
  const long double probability = ToLongDouble(GuessProbability);
  int mismatches = 0;
  for (int i = 0; i < kRandomCases; ++i) {
    const std::int64_t product = Factor(random) * Factor(random);
    const ExtendedReal bound = Bound(product);
    // The product is at most 2^62 in size and so exact in long double, which leaves the division
    // as the only rounding. Dividing by the converted GuessProbability, and not by 1e-7L written
    // out, keeps the divisor the same on both sides.
    const ExtendedReal hardware = FromLongDouble(static_cast<long double>(product) / probability);
    if (bound != hardware && ++mismatches <= 10) {
      ADD_FAILURE() << "GuessBound for " << product << ": " << Bits(bound) << " but hardware "
                    << Bits(hardware);
    }
    ExpectSameText(bound, mismatches);
  }
}

// Over the whole format, far outside the display's range too, the text reads back within
// the rounding to 15 digits: half a unit in the 15th digit, at most 5e-15 of the value.
TEST_F(FieldRealHardwareTest, ReadsBackWithinFifteenDigitsEverywhere) {
  std::mt19937_64 random(13);
  for (int i = 0; i < 10000; ++i) {
    // An exponent field from 1 to 0x7FFE with the top bit set makes each value normal and finite,
    // so denormals, infinities and NaN stay out.
    const ExtendedReal value{random() % 2 == 0, static_cast<std::uint16_t>(1 + random() % 0x7FFE),
                             random() | (std::uint64_t{1} << 63)};
    const std::string text = Narrow(FormatFieldReal(value, u'.'));
    const long double exact = ToLongDouble(value);
    const long double read = std::strtold(text.c_str(), nullptr);
    ASSERT_LE(std::fabs(read - exact), 5.0001e-15L * std::fabs(exact))
        << Bits(value) << " shows " << text;
  }
}

// Guards the inputs of the text tests: with a wrong pattern they would check the wrong value. It
// converts the same spelling that Nearest looks up, so a row added to kNearest is covered without
// further code.
TEST_F(FieldRealHardwareTest, TablePatternsAreTheNearestToTheirDecimals) {
  for (const auto& entry : kNearest) {
    EXPECT_EQ(FromLongDouble(std::strtold(entry.decimal, nullptr)), entry.value) << entry.decimal;
  }
  EXPECT_EQ(FromLongDouble(2.0L / 3.0L), kNearestTwoThirds);
  EXPECT_EQ(FromLongDouble(std::nextafter(10.0L, 0.0L)), kJustBelowTen);
  EXPECT_EQ(FromLongDouble(std::nextafter(1e-6L, 0.0L)), kJustBelowMillionth);
}

}  // namespace
}  // namespace k3yz
