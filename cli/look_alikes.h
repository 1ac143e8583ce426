#pragma once

#include <span>
#include <string>
#include <string_view>

namespace k3yz {

// Groups of characters of the eight sets that a reader could take for one another in common
// fonts: Cyrillic letters and their Latin twins, letters and the digits they resemble, and the
// vertical bar of the symbol set. A character may stand in more than one group.
std::span<const std::u16string_view> LookAlikeGroups();

// Leaves out of `alphabet` every character that shares a group with another character of the
// alphabet, so that no character left can be taken for another one in it; the rest keep their
// order and their repetitions.
void ExcludeLookAlikes(std::u16string& alphabet);

}  // namespace k3yz
