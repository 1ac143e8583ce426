/*
 * Supplies eight fixed character sets and joins the chosen ones into one alphabet. FormCreate
 * comes first, clearing the flags and copying each text from CharSetContent into the caller's
 * table; CheckBoxClick then updates single flags, and AssembleAlphabet reads both tables. Flags
 * and texts belong to the caller.
 */
#include "core/char_sets.h"

namespace k3yz {
namespace {

// Keyboard order: the rows of the ЙЦУКЕН and QWERTY layouts, top to bottom; ё is not used.
constexpr std::u16string_view kCyrillicSmall = u"йцукенгшщзхъфывапролджэячсмитьбю";
constexpr std::u16string_view kCyrillicCapital = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
constexpr std::u16string_view kLatinSmall = u"qwertyuiopasdfghjklzxcvbnm";
constexpr std::u16string_view kLatinCapital = u"QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::u16string_view kDigits = u"1234567890";
// The space between ; and : belongs to the set.
constexpr std::u16string_view kSymbols = u"!@#$%^&*()_+|\\=-<>.,/?'; :\"][}{";

std::u16string Joined(std::u16string_view first, std::u16string_view second) {
  std::u16string text(first);
  text += second;
  return text;
}

}  // namespace

std::u16string_view CharSetContent(int index) {
  // Sets 3 and 6 are the two cases of one script together, built from sets 1 + 2 and 4 + 5.
  static const std::u16string kCyrillicBoth = Joined(kCyrillicSmall, kCyrillicCapital);
  static const std::u16string kLatinBoth = Joined(kLatinSmall, kLatinCapital);
  // Holds views, so the joined strings behind sets 3 and 6 must be static and initialized before
  // it.
  static const SetTable<std::u16string_view> kContents = [] {
    SetTable<std::u16string_view> table;
    table[1] = kCyrillicSmall;
    table[2] = kCyrillicCapital;
    table[3] = kCyrillicBoth;
    table[4] = kLatinSmall;
    table[5] = kLatinCapital;
    table[6] = kLatinBoth;
    table[7] = kDigits;
    table[8] = kSymbols;
    return table;
  }();
  return kContents[index];
}

void FormCreate(SetFlags& SetChosen, CharSetTable& CharSets) {
  for (int i = 1; i <= kSetCount; ++i) {
    SetChosen[i] = 0;
  }
  for (int i = 1; i <= kSetCount; ++i) {
    CharSets[i] = std::u16string(CharSetContent(i));
  }
}

void CheckBoxClick(SetFlags& SetChosen, int index, bool ticked) {
  SetChosen[index] = ticked ? 1 : 0;
}

// Alphabet is not cleared first, so a caller wanting a fresh one passes it empty. Sets 4 and 6
// together give 26 + 52 = 78 characters, each small Latin letter twice.
void AssembleAlphabet(const SetFlags& SetChosen, const CharSetTable& CharSets,
                      std::u16string& Alphabet) {
  for (int i = 1; i <= kSetCount; ++i) {
    if (SetChosen[i] == 1) {
      Alphabet += CharSets[i];
    }
  }
}

}  // namespace k3yz
