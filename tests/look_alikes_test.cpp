#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/look_alikes.h"
#include "cli/utf8.h"
#include "core/char_sets.h"
#include "core/strength.h"
#include "tests/cli_test_support.h"

namespace k3yz {
namespace {

using testing::AlphabetOf;
using testing::Outcome;
using testing::RunCli;
using testing::TakeJsonPasswords;
using testing::Utf8Bmp;
using testing::WindowPasswords;
using testing::Without;

// Reads "positions":N and "p_max":{"numerator":a,"denominator":b} from a JSON report.
struct JsonFigures {
  std::size_t positions = 0;
  Probability p_max;
};
JsonFigures FiguresOf(const std::string& json) {
  const auto number = [&](const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    return std::stoull(json.substr(at + key.size() + 3));
  };
  return {number("positions"), {number("numerator"), number("denominator")}};
}

TEST(ExcludeSimilar, EachPairOfSetsLosesExactlyItsLookAlikes) {
  // What leaves the alphabet of two sets, worked out by hand from the groups: a character goes
  // when another one of its group is in the alphabet.
  const struct {
    int first, second;
    std::u16string_view left_out;
  } pairs[] = {
      {1, 2, u""},
      {1, 3, u""},  // the same letters twice: nothing to confuse
      {1, 4, u"аеорсухaeopcyx"},
      {1, 5, u""},
      {1, 6, u"аеорсухaeopcyxlI"},
      {1, 7, u"б6"},
      {1, 8, u""},
      {2, 3, u""},
      {2, 4, u""},
      {2, 5, u"АВЕКМНОРСТХABEKMHOPCTX"},
      {2, 6, u"АВЕКМНОРСТХABEKMHOPCTXlI"},
      {2, 7, u"В8О0З3"},
      {2, 8, u""},
      {3, 4, u"аеорсухaeopcyx"},
      {3, 5, u"АВЕКМНОРСТХABEKMHOPCTX"},
      {3, 6, u"аеорсухАВЕКМНОРСТХaeopcyxABEKMHOPCTXlI"},
      {3, 7, u"б6В8О0З3"},
      {3, 8, u""},
      {4, 5, u"lI"},
      {4, 6, u"lI"},
      {4, 7, u"l1"},
      {4, 8, u"l|"},
      {5, 6, u"lI"},
      {5, 7, u"O0B8I1G6"},
      {5, 8, u"I|"},
      {6, 7, u"lI1O0B8G6"},
      {6, 8, u"lI|"},
      {7, 8, u"1|"},
  };
  for (const auto& pair : pairs) {
    const std::string sets = std::to_string(pair.first) + "," + std::to_string(pair.second);
    SCOPED_TRACE(sets);
    const std::u16string left = Without(AlphabetOf({pair.first, pair.second}), pair.left_out);
    std::u16string excluded = AlphabetOf({pair.first, pair.second});
    ExcludeLookAlikes(excluded);
    EXPECT_EQ(excluded, left);

    Outcome outcome = RunCli({"-B", "-j", "-s", sets.c_str(), "-l", "40"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> passwords = TakeJsonPasswords(outcome.out);
    ASSERT_EQ(passwords.size(), 1u);
    EXPECT_EQ(passwords[0], Utf8Bmp(WindowPasswords(left, 40, 1)[0]));
    // The verdict is that of the alphabet left: its positions and its most likely character.
    const JsonFigures figures = FiguresOf(outcome.out);
    EXPECT_EQ(figures.positions, left.size());
    EXPECT_EQ(figures.p_max, AnalyzeDraw(left).most_likely);
  }
}

TEST(ExcludeSimilar, NoCharacterOfTheTableComesOutOfAllEightSets) {
  Outcome outcome = RunCli({"-jB", "-s", "1,2,3,4,5,6,7,8", "-l", "100000"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> passwords = TakeJsonPasswords(outcome.out);
  ASSERT_EQ(passwords.size(), 1u);
  const std::u16string password = Utf8ToUtf16(passwords[0]);
  ASSERT_EQ(password.size(), 100000u);
  for (const std::u16string_view group : LookAlikeGroups()) {
    for (const char16_t c : group) {
      EXPECT_EQ(password.find(c), std::u16string::npos) << Utf8Bmp(std::u16string(1, c));
    }
  }
  // By hand: 273 positions less 8 + 12 letters in each of sets 1 and 2 and again in 3, 8 and
  // 13 Latin in sets 4 and 5 and again in 6, 5 digits and the bar: 185 left. "й" leads, at
  // weight 2 + 1 (set 3 again); every other letter of sets 1 and 2 stands twice: p_max = 3/186.
  const JsonFigures figures = FiguresOf(outcome.out);
  EXPECT_EQ(figures.positions, 185u);
  EXPECT_EQ(figures.p_max, (Probability{1, 62}));
}

TEST(ExcludeSimilar, EveryChoiceOfSetsKeepsSomeCharacters) {
  for (int mask = 1; mask < 256; ++mask) {
    std::u16string alphabet;
    for (int set = 1; set <= kSetCount; ++set) {
      if (mask & (1 << (set - 1))) {
        alphabet += CharSetContent(set);
      }
    }
    ExcludeLookAlikes(alphabet);
    EXPECT_GE(alphabet.size(), 10u) << mask;
  }
}

}  // namespace
}  // namespace k3yz
