#pragma once

#include <string>
#include <string_view>

#include "core/set_table.h"

namespace k3yz {

// The eight texts, filled once when the window is created and constant afterwards.
using CharSetTable = SetTable<std::u16string>;
// One flag per set: 1 = chosen, 0 = not; always equal to the ticked state of its box.
using SetFlags = SetTable<int>;

// The fixed content of set `index` (1 to 8), in keyboard order.
std::u16string_view CharSetContent(int index);

// The work of the window's creation handler: every flag to 0, then the eight texts stored.
void FormCreate(SetFlags& SetChosen, CharSetTable& CharSets);

// The work of check box `index`'s handler: its flag follows the box's ticked state.
void CheckBoxClick(SetFlags& SetChosen, int index, bool ticked);

// Appends the chosen sets to `Alphabet` in index order, duplicates kept.
void AssembleAlphabet(const SetFlags& SetChosen, const CharSetTable& CharSets,
                      std::u16string& Alphabet);

}  // namespace k3yz
