#include "core/strength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/alphabet_of.h"

namespace k3yz {
namespace {

__extension__ typedef unsigned __int128 Wide;

using testing::AlphabetOf;

// -sum p log2 p straight from the positions, as the draw picks them.
double ShannonByPositions(std::u16string_view alphabet) {
  std::map<char16_t, double> weight;
  const double total = static_cast<double>(alphabet.size() + 1);
  weight[alphabet[0]] += 1;  // k = 0, taken as position 1
  for (const char16_t c : alphabet) {
    weight[c] += 1;
  }
  double bits = 0;
  for (const auto& [c, w] : weight) {
    bits -= w / total * std::log2(w / total);
  }
  return bits;
}

struct DrawCase {
  const char* name;
  std::u16string alphabet;
  std::size_t positions;
  std::size_t distinct;
  Probability most_likely;
};

TEST(AnalyzeDraw, HandComputedAlphabets) {
  const DrawCase cases[] = {
      // 1 at weight 2 of 11.
      {"set 7", AlphabetOf({7}), 10, 10, {2, 11}},
      // й at positions 1 and 65: weight 3 of 129, every other letter 2.
      {"sets 1+2+3", AlphabetOf({1, 2, 3}), 128, 64, {1, 43}},
      // Four disjoint sets, 99 positions: й at 2 of 100.
      {"sets 1+4+7+8", AlphabetOf({1, 4, 7, 8}), 99, 99, {1, 50}},
      // q at 1 and 27: weight 3 of 79; the other small letters 2, the capitals 1.
      {"sets 4+6", AlphabetOf({4, 6}), 78, 52, {3, 79}},
      {"all eight", AlphabetOf({1, 2, 3, 4, 5, 6, 7, 8}), 273, 157, {3, 274}},
      // The heaviest character need not stand first: b has 3 of 5.
      {"abbb", u"abbb", 4, 2, {3, 5}},
      {"one character", u"x", 1, 1, {1, 1}},
      {"one character twice", u"xx", 2, 1, {1, 1}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawDistribution draw = AnalyzeDraw(c.alphabet);
    EXPECT_EQ(draw.positions, c.positions);
    EXPECT_EQ(draw.distinct, c.distinct);
    EXPECT_EQ(draw.most_likely, c.most_likely);
    EXPECT_NEAR(draw.shannon_bits, ShannonByPositions(c.alphabet), 1e-12);
    EXPECT_NEAR(draw.min_entropy_bits,
                std::log2(static_cast<double>(c.most_likely.denominator) /
                          static_cast<double>(c.most_likely.numerator)),
                1e-12);
  }
}

TEST(AnalyzeDraw, FiguresForSetSevenAndSetsOneTwoThree) {
  // log2 11 - 2/11 and log2(11/2).
  const DrawDistribution digits = AnalyzeDraw(AlphabetOf({7}));
  EXPECT_NEAR(digits.shannon_bits, 3.2776134368191157, 1e-13);
  EXPECT_NEAR(digits.min_entropy_bits, 2.4594316186372973, 1e-13);
  // log2 129 - (3 log2 3 + 126) / 129 and log2 43.
  const DrawDistribution cyrillic = AnalyzeDraw(AlphabetOf({1, 2, 3}));
  EXPECT_NEAR(cyrillic.shannon_bits, 5.997623476336716, 1e-12);
  EXPECT_NEAR(cyrillic.min_entropy_bits, 5.426264754702098, 1e-13);
}

TEST(AnalyzeDraw, RefusesEmptyAndOverlongAlphabets) {
  EXPECT_THROW(AnalyzeDraw(u""), std::invalid_argument);
  EXPECT_THROW(AnalyzeDraw(std::u16string(kMaxStrengthAlphabet + 1, u'a')), std::invalid_argument);
  EXPECT_EQ(AnalyzeDraw(std::u16string(kMaxStrengthAlphabet, u'a')).most_likely,
            (Probability{1, 1}));
}

struct VerdictCase {
  const char* name;
  Probability most_likely;
  std::int64_t length;
  std::int64_t guesses;  // V * T
  bool meets;
  double margin_bits;  // checked when guesses > 0
  std::int64_t shortest_length;
};

// log2(95040 * 10^7), the window's defaults.
constexpr double kDefaultsBits = 39.78974387989967;

TEST(JudgeStrength, HandComputedLengthsAroundTheShortest) {
  const double digit = std::log2(5.5);
  const double cyrillic = std::log2(43.0);
  const VerdictCase cases[] = {
      // Set 7: 11^16 < 95040e7 * 2^16 but 11^17 >= 95040e7 * 2^17.
      {"set 7, L 16", {2, 11}, 16, 95040, false, 16 * digit - kDefaultsBits, 17},
      {"set 7, L 17", {2, 11}, 17, 95040, true, 17 * digit - kDefaultsBits, 17},
      {"set 7, L 18", {2, 11}, 18, 95040, true, 18 * digit - kDefaultsBits, 17},
      {"set 7, the window's L 10", {2, 11}, 10, 95040, false, -15.195427693526696, 17},
      // Sets 1+2+3: 43^7 < 95040e7 <= 43^8.
      {"sets 1+2+3, L 7", {1, 43}, 7, 95040, false, 7 * cyrillic - kDefaultsBits, 8},
      {"sets 1+2+3, L 8", {1, 43}, 8, 95040, true, 8 * cyrillic - kDefaultsBits, 8},
      {"sets 1+2+3, L 9", {1, 43}, 9, 95040, true, 9 * cyrillic - kDefaultsBits, 8},
      // Sets 1+4+7+8: 50^7 = 78125 * 10^7 exactly.
      {"equality, L 6", {1, 50}, 6, 78125, false, 6 * std::log2(50.0) - 7 * std::log2(50.0), 7},
      {"equality, L 7", {1, 50}, 7, 78125, true, 0.0, 7},
      {"equality, L 8", {1, 50}, 8, 78125, true, std::log2(50.0), 7},
      {"one guess more, L 7", {1, 50}, 7, 78126, false, -std::log2(78126.0 / 78125), 8},
      // The empty password: p_max^0 = 1, so only V * T <= 0 meets.
      {"length 0", {2, 11}, 0, 1, false, -std::log2(1e7), 10},
      // The longest length the field allows, with the most guesses.
      {"longest",
       {2, 11},
       2147483647,
       std::int64_t{1} << 62,
       true,
       2147483647 * digit - (62 + std::log2(1e7)),
       35},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StrengthVerdict verdict = JudgeStrength(c.most_likely, c.length, c.guesses);
    EXPECT_EQ(verdict.meets, c.meets);
    EXPECT_EQ(MeetsBound(c.most_likely, c.length, c.guesses), c.meets);
    ASSERT_TRUE(verdict.margin_bits.has_value());
    EXPECT_NEAR(*verdict.margin_bits, c.margin_bits,
                1e-9 * std::max(1.0, std::fabs(c.margin_bits)));
    EXPECT_EQ(*verdict.margin_bits >= 0, c.meets);
    EXPECT_EQ(verdict.shortest_length, c.shortest_length);
  }
}

TEST(JudgeStrength, ExactEqualityMeetsAtEveryLengthThatHasIt) {
  // 50^L = 2^L 5^2L = V*T * 2^7 5^7 for V*T = 2^(L-7) 5^(2L-7), while that stays within 2^62.
  for (std::int64_t length = 7; length <= 15; ++length) {
    SCOPED_TRACE(length);
    std::int64_t guesses = std::int64_t{1} << (length - 7);
    for (std::int64_t i = 0; i < 2 * length - 7; ++i) {
      guesses *= 5;
    }
    const StrengthVerdict at = JudgeStrength({1, 50}, length, guesses);
    EXPECT_TRUE(at.meets);
    EXPECT_EQ(at.margin_bits, 0.0);
    EXPECT_EQ(at.shortest_length, length);
    EXPECT_FALSE(MeetsBound({1, 50}, length - 1, guesses));
    EXPECT_FALSE(MeetsBound({1, 50}, length, guesses + 1));
    EXPECT_LT(*JudgeStrength({1, 50}, length, guesses + 1).margin_bits, 0.0);
    EXPECT_EQ(JudgeStrength({1, 50}, length, guesses + 1).shortest_length, length + 1);
  }
}

// b^L / (10^7 a^L) rounded down: the most guesses that L characters withstand. Exact while
// b^L < 2^100, so that 10^7 a^L < 2^124 fits too.
Wide MostGuesses(const Probability& p, std::int64_t length) {
  Wide space = 1;
  Wide attack = 10'000'000;
  for (std::int64_t i = 0; i < length; ++i) {
    space *= p.denominator;
    attack *= p.numerator;
  }
  return space / attack;
}

TEST(JudgeStrength, BoundaryOfEveryProbabilityMatchesIntegerArithmetic) {
  // For each p_max = a/b, each length with b^L < 2^100: the most guesses met, and one
  // more not met. Those are the cases where the floating margin is closest to 0.
  constexpr Wide kMaxGuesses = Wide{1} << 62;
  int checked = 0;
  for (std::uint64_t b = 2; b <= 275; ++b) {
    for (const std::uint64_t a : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}, b - 1}) {
      if (a >= b || std::gcd(a, b) != 1) {
        continue;
      }
      const Probability p{a, b};
      for (std::int64_t length = 1;
           std::log2(static_cast<double>(b)) * static_cast<double>(length) < 100; ++length) {
        const Wide most = MostGuesses(p, length);
        if (most < 1 || most >= kMaxGuesses) {
          continue;
        }
        SCOPED_TRACE(::testing::Message() << a << "/" << b << " L " << length);
        const auto guesses = static_cast<std::int64_t>(most);
        ASSERT_TRUE(MeetsBound(p, length, guesses));
        ASSERT_FALSE(MeetsBound(p, length, guesses + 1));
        const StrengthVerdict over = JudgeStrength(p, length, guesses + 1);
        ASSERT_LT(*over.margin_bits, 0.0);
        ASSERT_GE(*JudgeStrength(p, length, guesses).margin_bits, 0.0);
        ASSERT_GT(*over.shortest_length, length);
        ASSERT_LE(*JudgeStrength(p, length, guesses).shortest_length, length);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 5000);
}

TEST(JudgeStrength, NoGuessesMeetAtAnyLength) {
  for (const std::int64_t guesses : {std::int64_t{0}, std::int64_t{-1}, -(std::int64_t{1} << 62)}) {
    for (const Probability p : {Probability{2, 11}, Probability{1, 1}}) {
      const StrengthVerdict verdict = JudgeStrength(p, 0, guesses);
      EXPECT_TRUE(verdict.meets);
      EXPECT_FALSE(verdict.margin_bits.has_value());
      EXPECT_EQ(verdict.shortest_length, 0);
    }
  }
}

TEST(JudgeStrength, CertainCharactersNeverMeet) {
  // p_max = 1: every password is the same one, so a single guess finds it.
  const StrengthVerdict verdict = JudgeStrength({1, 1}, 2147483647, 1);
  EXPECT_FALSE(verdict.meets);
  EXPECT_NEAR(*verdict.margin_bits, -std::log2(1e7), 1e-12);
  EXPECT_FALSE(verdict.shortest_length.has_value());
}

// A natural number in 32-bit limbs, one factor at a time: the test's own, for powers too large
// for 128 bits.
class Natural32 {
 public:
  explicit Natural32(std::uint64_t value) {
    for (; value > 0; value /= kBase) {
      limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
    }
  }
  // Precondition: factor < 2^63.
  Natural32 Times(std::uint64_t factor) const {
    Natural32 product(0);
    Wide carry = 0;
    for (const std::uint32_t limb : limbs_) {
      carry += static_cast<Wide>(limb) * factor;
      product.limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
    for (; carry > 0; carry /= kBase) {
      product.limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
    }
    return product;
  }
  // Precondition: base < 2^32. Three factors at a time while they fit in 32 bits.
  static Natural32 Power(std::uint64_t base, std::int64_t exponent) {
    Natural32 result(1);
    const std::uint64_t cube = base * base * base;
    for (; cube < kBase && exponent >= 3; exponent -= 3) {
      result.MultiplySmall(cube);
    }
    for (; exponent > 0; --exponent) {
      result.MultiplySmall(base);
    }
    return result;
  }
  friend bool operator<=(const Natural32& left, const Natural32& right) {
    if (left.limbs_.size() != right.limbs_.size()) {
      return left.limbs_.size() < right.limbs_.size();
    }
    return !std::lexicographical_compare(right.limbs_.rbegin(), right.limbs_.rend(),
                                         left.limbs_.rbegin(), left.limbs_.rend());
  }

 private:
  static constexpr std::uint64_t kBase = std::uint64_t{1} << 32;

  // Precondition: factor < 2^32, so each step stays in 64 bits.
  void MultiplySmall(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      carry += limb * factor;
      limb = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
    if (carry > 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
  }

  std::vector<std::uint32_t> limbs_;
};

TEST(JudgeStrength, SkewedAlphabetsAreDecidedExactlyInManyLimbs) {
  // A character at all but one position: p_max close to 1, so S needs thousands of characters
  // and the comparison near the boundary runs over integers of tens of thousands of bits.
  const struct {
    std::u16string alphabet;
    Probability p;
    std::int64_t length;
  } cases[] = {
      {u"a" + std::u16string(272, u'b'), {136, 137}, 8000},
      {std::u16string(272, u'a') + u"b", {273, 274}, 12000},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(AnalyzeDraw(c.alphabet).most_likely, c.p);
    SCOPED_TRACE(::testing::Message() << c.p.numerator << "/" << c.p.denominator);
    const Natural32 space = Natural32::Power(c.p.denominator, c.length);
    const Natural32 attack = Natural32::Power(c.p.numerator, c.length).Times(10'000'000);
    const auto oracle = [&](std::int64_t guesses) {
      return attack.Times(static_cast<std::uint64_t>(guesses)) <= space;
    };
    // The boundary to within a few guesses, then exactly by bisection on the oracle.
    const long double bits = static_cast<long double>(c.length) *
                                 (std::log2l(static_cast<long double>(c.p.denominator)) -
                                  std::log2l(static_cast<long double>(c.p.numerator))) -
                             std::log2l(1e7L);
    ASSERT_LT(bits, 62);
    const auto estimate = static_cast<std::int64_t>(std::exp2l(bits));
    std::int64_t met = estimate - 4096;
    std::int64_t missed = estimate + 4096;
    ASSERT_TRUE(oracle(met));
    ASSERT_FALSE(oracle(missed));
    while (missed - met > 1) {
      const std::int64_t middle = met + (missed - met) / 2;
      (oracle(middle) ? met : missed) = middle;
    }
    EXPECT_TRUE(MeetsBound(c.p, c.length, met));
    EXPECT_FALSE(MeetsBound(c.p, c.length, missed));
    EXPECT_EQ(JudgeStrength(c.p, 0, met).shortest_length, c.length);
    EXPECT_EQ(JudgeStrength(c.p, 0, missed).shortest_length, c.length + 1);
  }
}

TEST(JudgeStrength, RefusesArgumentsOutOfRange) {
  const std::int64_t too_many = (std::int64_t{1} << 62) + 1;
  EXPECT_THROW(MeetsBound({2, 11}, -1, 1), std::invalid_argument);
  EXPECT_THROW(MeetsBound({2, 11}, 1, too_many), std::invalid_argument);
  EXPECT_THROW(MeetsBound({2, 11}, 1, -too_many), std::invalid_argument);
  EXPECT_THROW(MeetsBound({0, 11}, 1, 1), std::invalid_argument);
  EXPECT_THROW(MeetsBound({12, 11}, 1, 1), std::invalid_argument);
  EXPECT_THROW(MeetsBound({1, kMaxStrengthAlphabet + 2}, 1, 1), std::invalid_argument);
  EXPECT_THROW(JudgeStrength({2, 11}, -1, 1), std::invalid_argument);
}

}  // namespace
}  // namespace k3yz
