#pragma once

#include <initializer_list>
#include <string>

#include "core/char_sets.h"
#include "core/set_table.h"

namespace k3yz::testing {

// The alphabet a press assembles with the boxes of `sets` (1 to 8) ticked.
inline std::u16string AlphabetOf(std::initializer_list<int> sets) {
  SetFlags chosen;
  CharSetTable contents;
  FormCreate(chosen, contents);
  for (const int set : sets) {
    CheckBoxClick(chosen, set, true);
  }
  std::u16string alphabet;
  AssembleAlphabet(chosen, contents, alphabet);
  return alphabet;
}

// The alphabet with every box ticked.
inline std::u16string AllSetsAlphabet() {
  static_assert(kSetCount == 8);
  return AlphabetOf({1, 2, 3, 4, 5, 6, 7, 8});
}

}  // namespace k3yz::testing
