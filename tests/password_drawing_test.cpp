#include "core/password_drawing.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdlib>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <vector>

#include "core/char_sets.h"
#include "core/two_word_draw.h"
#ifndef _WIN32
#include "tests/address_space_limit.h"
#endif
#include "tests/alphabet_of.h"
#include "tests/random_doubles.h"
#include "tests/sanitizers.h"

namespace k3yz {
namespace {

using testing::CountingSource;
using testing::FailingSource;

// Replays a fixed list of words and counts what was taken; asking beyond the list is a fault.
class ReplaySource : public RandomSource {
 public:
  explicit ReplaySource(std::vector<std::uint64_t> words) : words_(std::move(words)) {}
  void Fill(std::span<std::uint64_t> out) override {
    ++calls;
    if (taken + out.size() > words_.size()) {
      throw RandomSourceError("replay exhausted");
    }
    std::copy_n(words_.begin() + static_cast<std::ptrdiff_t>(taken), out.size(), out.begin());
    taken += out.size();
  }
  std::size_t taken = 0;
  std::size_t calls = 0;

 private:
  std::vector<std::uint64_t> words_;
};

constexpr std::uint64_t kMaxWord = std::numeric_limits<std::uint64_t>::max();

TEST(DrawPassword, NothingForLengthZeroOrNegativeOrEmptyAlphabet) {
  for (const std::int32_t length : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    ReplaySource source({});
    SecretText password;
    DrawPassword(u"1234567890", length, password, source);
    EXPECT_EQ(password, u"");
    EXPECT_EQ(source.calls, 0u) << "length " << length;
  }
  ReplaySource source({});
  SecretText password;
  DrawPassword(u"", 10, password, source);
  EXPECT_EQ(password, u"");
  EXPECT_EQ(source.calls, 0u);
}

// The pair (0, 1) stands for the all-zero batch, so every k is 0 and lands on position 1; the
// pair of largest words stands for k = N everywhere; (0, 0) is rejected and skipped.
TEST(DrawPassword, ZeroLandsOnTheFirstPositionAndRejectedPairsAreSkipped) {
  const auto batch = static_cast<std::size_t>(TwoWordDraw<std::uint64_t>(11).batch());
  const auto length = static_cast<std::int32_t>(batch + 3);  // two batches, the second cut
  ReplaySource source({0, 0, 0, 1, kMaxWord, kMaxWord});
  SecretText password;
  DrawPassword(u"1234567890", length, password, source);
  EXPECT_EQ(password, std::u16string(batch, u'1') + u"000");
  EXPECT_EQ(source.taken, 6u) << "one rejected pair plus one pair per batch, no word wasted";
}

// Many pairs at once, rejected ones among them: each accepted pair is one batch, in order,
// and the last batch is cut to the length.
TEST(DrawPassword, BatchesFollowThePairsInOrder) {
  const auto batch = static_cast<std::size_t>(TwoWordDraw<std::uint64_t>(11).batch());
  std::vector<std::uint64_t> words;
  std::u16string expected;
  for (int group = 0; group < 11; ++group) {
    if (group % 3 == 0) {
      words.insert(words.end(), {0, 0});  // rejected
    }
    const bool ones = group % 2 == 0 || group == 5;
    words.insert(words.end(), {ones ? 0 : kMaxWord, ones ? 1 : kMaxWord});
    expected += std::u16string(batch, ones ? u'1' : u'0');
  }
  expected.resize(expected.size() - 3);
  ReplaySource source(words);
  SecretText password;
  DrawPassword(u"1234567890", static_cast<std::int32_t>(expected.size()), password, source);
  EXPECT_EQ(password, expected);
  EXPECT_EQ(source.taken, words.size());
}

TEST(DrawPassword, OneCharacterTakesOnePair) {
  ReplaySource source({kMaxWord, kMaxWord});
  SecretText password;
  DrawPassword(CharSetContent(8), 1, password, source);
  EXPECT_EQ(password, u"{");
  EXPECT_EQ(source.taken, 2u);
  EXPECT_EQ(source.calls, 1u);
}

TEST(WipeText, EmptiesAndGivesTheBufferBack) {
  std::u16string password(100000, u'x');
  WipeText(password);
  EXPECT_TRUE(password.empty());
  EXPECT_LT(password.capacity(), 100u);
}

TEST(DrawPassword, AppendsToThePassword) {
  ReplaySource source({0, 1});
  SecretText password(u"ab");
  DrawPassword(u"xyz", 3, password, source);
  EXPECT_EQ(password, u"abxxx");
}

TEST(DrawPassword, FailingSourceLeavesThePasswordAsItWas) {
  FailingSource source;
  SecretText password(u"kept");
  EXPECT_THROW(DrawPassword(u"1234567890", 100, password, source), RandomSourceError);
  EXPECT_EQ(password, u"kept");
}

TEST(DrawPassword, SourceFailingHalfwayLeavesNothingHalfDrawn) {
  ReplaySource source(std::vector<std::uint64_t>(100, kMaxWord));  // far fewer than 10^5 needs
  SecretText password;
  EXPECT_THROW(DrawPassword(u"1234567890", 100000, password, source), RandomSourceError);
  EXPECT_EQ(password, u"");
}

TEST(DrawPassword, LongPasswordsReadInBlocksOfAtMost64KiB) {
  SystemRandomSource system;
  CountingSource source(system);
  SecretText password;
  DrawPassword(CharSetContent(8), 1000000, password, source);
  EXPECT_EQ(password.size(), 1000000u);
  EXPECT_EQ(source.largest, 64u * 1024u);
  EXPECT_EQ(password.view().find_first_not_of(CharSetContent(8)), std::u16string::npos);
}

TEST(DrawPassword, EveryCharacterComesFromTheAlphabet) {
  SystemRandomSource source;
  const std::u16string alphabet = testing::AllSetsAlphabet();
  SecretText password;
  DrawPassword(alphabet, 200000, password, source);
  ASSERT_EQ(password.size(), 200000u);
  EXPECT_EQ(password.view().find_first_not_of(alphabet), std::u16string::npos);
  // 273 characters, the rarest with probability 1/274: each shows up in 200000 draws.
  std::map<char16_t, int> seen;
  for (const char16_t c : password.view()) {
    ++seen[c];
  }
  EXPECT_EQ(seen.size(), 273u - 64u - 52u + 0u);  // distinct characters: sets 3 and 6 repeat
}

// Digit 1 is position 1 of "1234567890" and also takes k = 0: probability 2/11, others 1/11.
TEST(DrawPassword, RealSourceFollowsTheRuleChiSquare) {
  SystemRandomSource source;
  constexpr int kDraws = 2000000;
  SecretText password;
  DrawPassword(u"1234567890", kDraws, password, source);
  std::array<double, 10> observed{};
  for (const char16_t c : password.view()) {
    observed[static_cast<std::size_t>(c - u'0')] += 1;
  }
  double chi_square = 0;
  for (int digit = 0; digit <= 9; ++digit) {
    const double expected = kDraws * (digit == 1 ? 2.0 : 1.0) / 11.0;
    const double diff = observed[static_cast<std::size_t>(digit)] - expected;
    chi_square += diff * diff / expected;
  }
  // 9 degrees of freedom: P(chi^2 > 60.7) < 10^-9. A uniform rule over the ten digits would
  // give about 10^5 here.
  EXPECT_LT(chi_square, 60.7);
}

// An address-space limit is POSIX's.
#ifndef _WIN32
#ifndef K3YZ_UNDER_ASAN
// Run in a child: with the address space capped at 1 GiB, 2^31 - 1 characters (4 GiB) cannot be
// had. Exits 0 when the error names the length and nothing was drawn or asked of the source.
[[noreturn]] void DrawTooLongUnderACap() {
  const rlimit cap{1u << 30, 1u << 30};
  setrlimit(RLIMIT_AS, &cap);
  ReplaySource source({});
  SecretText password(u"kept");
  try {
    DrawPassword(u"1234567890", std::numeric_limits<std::int32_t>::max(), password, source);
  } catch (const PasswordMemoryError& error) {
    const bool named = std::string(error.what()).find("2147483647") != std::string::npos;
    std::_Exit(named && password == u"kept" && source.calls == 0 ? 0 : 1);
  }
  std::_Exit(2);
}
#endif

TEST(DrawPasswordDeathTest, TooLongToAllocateIsAnErrorNamingTheLength) {
#ifdef K3YZ_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any address-space cap";
#else
  if (!testing::AddressSpaceLimitTakes()) {
    GTEST_SKIP() << "an address-space limit does not take here (qemu-user ignores it)";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DrawTooLongUnderACap(), ::testing::ExitedWithCode(0), "");
#endif
}
#endif

}  // namespace
}  // namespace k3yz
