#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/password_memory.h"
#include "core/random_source.h"
#include "core/secret_text.h"

namespace k3yz {

// Appends `PassLength` characters to `Password`, each drawn as k uniform over 0..N
// (N = Alphabet's length), k = 0 taken as 1, the character at position k (from 1) appended.
// Nothing is drawn, and the source is not asked, when PassLength <= 0 or the alphabet is empty.
// Reads the source in blocks of at most 64 KiB and never more words than it uses; wipes them.
// On any error (random source, memory) `Password` is left as it was: never half-drawn.
void DrawPassword(std::u16string_view Alphabet, std::int32_t PassLength, SecretText& Password,
                  RandomSource& source);

// Overwrites the characters of `text`, then empties it and frees its buffer, so a password
// does not linger and its memory is available again.
void WipeText(std::u16string& text);
void WipeText(SecretText& text);

}  // namespace k3yz
