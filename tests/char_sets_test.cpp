/*
 * Checks the texts of the eight character sets and the alphabet built from the ticked ones.
 * CharSetContent is compared with texts spelled out here. The Alphabet tests then follow the form:
 * FormCreate clears the flags and fills the table, CheckBoxClick sets or clears one flag, and
 * AssembleAlphabet appends the contents of the flagged sets in index order. The order of the
 * characters counts as much as their presence.
 */
#include "core/char_sets.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace k3yz {
namespace {

// The eight texts as the design lists them, written out here rather than taken from the code:
// a swapped pair of letters or another keyboard layout changes the draw.
constexpr std::u16string_view kCyrillicSmall = u"йцукенгшщзхъфывапролджэячсмитьбю";
constexpr std::u16string_view kCyrillicCapital = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
constexpr std::u16string_view kLatinSmall = u"qwertyuiopasdfghjklzxcvbnm";
constexpr std::u16string_view kLatinCapital = u"QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::u16string_view kDigits = u"1234567890";
constexpr char16_t kSymbolCodes[] = {
    0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29, 0x5F, 0x2B, 0x7C, 0x5C, 0x3D, 0x2D,
    0x3C, 0x3E, 0x2E, 0x2C, 0x2F, 0x3F, 0x27, 0x3B, 0x20, 0x3A, 0x22, 0x5D, 0x5B, 0x7D, 0x7B};

// `index` runs from 1 to 8, as in the tables under test, and is not checked here. Sets 3 and 6 are
// all the small letters followed by all the capitals, not interleaved.
std::u16string Set(int index) {
  const std::u16string symbols(std::begin(kSymbolCodes), std::end(kSymbolCodes));
  const std::u16string texts[] = {
      std::u16string(kCyrillicSmall),
      std::u16string(kCyrillicCapital),
      std::u16string(kCyrillicSmall) + std::u16string(kCyrillicCapital),
      std::u16string(kLatinSmall),
      std::u16string(kLatinCapital),
      std::u16string(kLatinSmall) + std::u16string(kLatinCapital),
      std::u16string(kDigits),
      symbols,
  };
  return texts[index - 1];
}

TEST(CharSets, EverySetIsItsTextExactly) {
  // Stated apart from the texts, so a letter missing both here and in the code still shows.
  const std::size_t lengths[] = {32, 32, 64, 26, 26, 52, 10, 31};
  for (int i = 1; i <= kSetCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CharSetContent(i), Set(i));
    EXPECT_EQ(CharSetContent(i).size(), lengths[i - 1]);
  }
}

TEST(CharSets, IndexOutsideTheTableThrows) {
  EXPECT_THROW(CharSetContent(0), std::out_of_range);
  EXPECT_THROW(CharSetContent(9), std::out_of_range);
}

class Alphabet : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so ticks do not carry over from one test to the
  // next.
  void SetUp() override { FormCreate(SetChosen, CharSets); }

  std::u16string Assemble() const {
    std::u16string alphabet;
    AssembleAlphabet(SetChosen, CharSets, alphabet);
    return alphabet;
  }

  SetFlags SetChosen;
  CharSetTable CharSets;
};

TEST_F(Alphabet, FormCreateClearsEveryFlagAndFillsTheTable) {
  for (int i = 1; i <= kSetCount; ++i) {
    // Spoils both tables first. SetUp has already called FormCreate, so without this the checks
    // below would pass even if the second call did nothing.
    SetChosen[i] = 1;
    CharSets[i].clear();
  }
  FormCreate(SetChosen, CharSets);
  for (int i = 1; i <= kSetCount; ++i) {
    EXPECT_EQ(SetChosen[i], 0);
    EXPECT_EQ(CharSets[i], Set(i));
  }
}

TEST_F(Alphabet, ChosenSetsInIndexOrder) {
  struct Case {
    const char* name;
    std::vector<int> ticked;  // in the order the user ticks them
    std::u16string expected;
  };
  const std::u16string s1 = Set(1), s2 = Set(2), s3 = Set(3), s4 = Set(4), s5 = Set(5), s6 = Set(6),
                       s7 = Set(7), s8 = Set(8);
  const Case cases[] = {
      {"none", {}, u""},
      {"digits only", {7}, u"1234567890"},
      {"Cyrillic three ways, each letter twice", {3, 1, 2}, s1 + s2 + s3},
      {"Latin small and both", {6, 4}, s4 + s6},
      {"capitals ticked backwards", {5, 2}, s2 + s5},
      {"all eight", {8, 7, 6, 5, 4, 3, 2, 1}, s1 + s2 + s3 + s4 + s5 + s6 + s7 + s8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not per case, so the ticks of the case before have to be cleared
    // here.
    FormCreate(SetChosen, CharSets);
    for (const int i : c.ticked) {
      CheckBoxClick(SetChosen, i, true);
    }
    EXPECT_EQ(Assemble(), c.expected);
  }
}

TEST_F(Alphabet, SizesOfTheNotableChoices) {
  for (const int i : {1, 2, 3}) {
    CheckBoxClick(SetChosen, i, true);
  }
  // 32 + 32 + 64: set 3 repeats the letters of sets 1 and 2, and the repeats are kept.
  EXPECT_EQ(Assemble().size(), 128u);
  for (const int i : {4, 5, 6, 7, 8}) {
    CheckBoxClick(SetChosen, i, true);
  }
  const std::u16string all = Assemble();
  // The 128 from before plus 26 + 26 + 52 + 10 + 31.
  EXPECT_EQ(all.size(), 273u);
  EXPECT_EQ(all.front(), u'й');
  EXPECT_EQ(all.back(), u'{');
  // The space is one of the symbols of set 8.
  EXPECT_NE(all.find(u' '), std::u16string::npos);
}

TEST_F(Alphabet, UntickingRemovesTheSet) {
  CheckBoxClick(SetChosen, 4, true);
  CheckBoxClick(SetChosen, 7, true);
  CheckBoxClick(SetChosen, 4, false);
  EXPECT_EQ(SetChosen[4], 0);
  EXPECT_EQ(SetChosen[7], 1);
  EXPECT_EQ(Assemble(), u"1234567890");
}

TEST_F(Alphabet, AppendsToWhatIsThere) {
  CheckBoxClick(SetChosen, 7, true);
  std::u16string alphabet = u"ab";
  AssembleAlphabet(SetChosen, CharSets, alphabet);
  EXPECT_EQ(alphabet, u"ab1234567890");
}

}  // namespace
}  // namespace k3yz
