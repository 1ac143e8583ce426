#include "core/char_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace k3yz {
namespace {

struct SetFacts {
  int index;
  std::size_t length;
  char16_t first;
  char16_t last;
};

TEST(CharSets, LengthsAndEnds) {
  const SetFacts facts[] = {
      {1, 32, u'й', u'ю'}, {2, 32, u'Й', u'Ю'}, {3, 64, u'й', u'Ю'}, {4, 26, u'q', u'm'},
      {5, 26, u'Q', u'M'}, {6, 52, u'q', u'M'}, {7, 10, u'1', u'0'}, {8, 31, u'!', u'{'},
  };
  for (const SetFacts& set : facts) {
    SCOPED_TRACE(set.index);
    const std::u16string_view content = CharSetContent(set.index);
    EXPECT_EQ(content.size(), set.length);
    EXPECT_EQ(content.front(), set.first);
    EXPECT_EQ(content.back(), set.last);
  }
}

TEST(CharSets, BothCasesAreTheTwoSingleCaseSetsInOrder) {
  EXPECT_EQ(std::u16string(CharSetContent(1)) + std::u16string(CharSetContent(2)),
            CharSetContent(3));
  EXPECT_EQ(std::u16string(CharSetContent(4)) + std::u16string(CharSetContent(5)),
            CharSetContent(6));
}

TEST(CharSets, SymbolsAreTheListedCodesInOrder) {
  const std::vector<char16_t> codes = {0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A,
                                       0x28, 0x29, 0x5F, 0x2B, 0x7C, 0x5C, 0x3D, 0x2D,
                                       0x3C, 0x3E, 0x2E, 0x2C, 0x2F, 0x3F, 0x27, 0x3B,
                                       0x20, 0x3A, 0x22, 0x5D, 0x5B, 0x7D, 0x7B};
  const std::u16string_view symbols = CharSetContent(8);
  EXPECT_EQ(std::vector<char16_t>(symbols.begin(), symbols.end()), codes);
}

TEST(CharSets, NoDuplicatesWithinASetAndNoYo) {
  for (int i = 1; i <= kSetCount; ++i) {
    SCOPED_TRACE(i);
    const std::u16string_view content = CharSetContent(i);
    EXPECT_EQ(std::set<char16_t>(content.begin(), content.end()).size(), content.size());
    EXPECT_EQ(content.find_first_of(u"ёЁ"), std::u16string_view::npos);
  }
}

TEST(CharSets, LettersAreTheWholeAlphabetsInKeyboardOrder) {
  // Every Russian letter but ё once, and every Latin letter once, whatever the order.
  std::u16string cyrillic(CharSetContent(1));
  std::sort(cyrillic.begin(), cyrillic.end());
  EXPECT_EQ(cyrillic, u"абвгдежзийклмнопрстуфхцчшщъыьэюя");
  std::u16string latin(CharSetContent(5));
  std::sort(latin.begin(), latin.end());
  EXPECT_EQ(latin, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(CharSetContent(2).substr(0, 12), u"ЙЦУКЕНГШЩЗХЪ");  // the top row, left to right
}

TEST(CharSets, IndexOutsideTheTableThrows) {
  EXPECT_THROW(CharSetContent(0), std::out_of_range);
  EXPECT_THROW(CharSetContent(9), std::out_of_range);
}

class Alphabet : public ::testing::Test {
 protected:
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
    SetChosen[i] = 1;
    CharSets[i].clear();
  }
  FormCreate(SetChosen, CharSets);
  for (int i = 1; i <= kSetCount; ++i) {
    EXPECT_EQ(SetChosen[i], 0);
    EXPECT_EQ(CharSets[i], CharSetContent(i));
  }
}

TEST_F(Alphabet, ChosenSetsInIndexOrder) {
  struct Case {
    const char* name;
    std::vector<int> ticked;  // in the order the user ticks them
    std::u16string expected;
  };
  const std::u16string s1(CharSetContent(1)), s2(CharSetContent(2)), s3(CharSetContent(3)),
      s4(CharSetContent(4)), s5(CharSetContent(5)), s6(CharSetContent(6)), s7(CharSetContent(7)),
      s8(CharSetContent(8));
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
  EXPECT_EQ(Assemble().size(), 128u);
  for (const int i : {4, 5, 6, 7, 8}) {
    CheckBoxClick(SetChosen, i, true);
  }
  const std::u16string all = Assemble();
  EXPECT_EQ(all.size(), 273u);
  EXPECT_EQ(all.front(), u'й');
  EXPECT_EQ(all.back(), u'{');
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
