#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/random_source.h"

namespace k3yz {

// Appends `PassLength` characters to `Password`, each drawn as k uniform over 0..N
// (N = Alphabet's length), k = 0 taken as 1, the character at position k (from 1) appended.
// Nothing is drawn, and the source is not asked, when PassLength <= 0 or the alphabet is empty.
// On any error (random source, memory) `Password` is left as it was: never half-drawn.
void DrawPassword(std::u16string_view Alphabet, std::int32_t PassLength, std::u16string& Password,
                  RandomSource& source);

}  // namespace k3yz
