#pragma once

#include <cstdint>
#include <string_view>

#include "cli/wiped_output.h"
#include "core/random_source.h"

namespace k3yz {

// How the passwords are laid out: one a line, or as the strings of a JSON array, the first after
// `{"passwords":["`, each further one after `,"`, each followed by `"` (the caller closes the
// array).
enum class PasswordLayout { kLines, kJsonStrings };

// Draws `count` passwords of `length` characters from `alphabet` and writes them to `out` as they
// are drawn. Each is the password DrawPassword would draw from the words that follow those of
// the one before. What depends only on the alphabet and the length is done once: one
// PasswordDrawer, one block of random words shared by all passwords (read kRandomBlockBytes at a
// time, and no more than the passwords left are expected to take), one scratch buffer of drawn
// characters. Short passwords are drawn a round at a time into the scratch, each followed by its
// line end (those of one pair of words four side by side, PasswordDrawer::DrawEach), and the
// round is encoded in one pass; a password longer than the scratch (kPasswordScratchUnits) goes
// out slice by slice, so that none is held whole. The scratch, as far as it was written, and the
// words are wiped.
//
// A length of 0 or less, or an empty alphabet, writes empty passwords and asks the source
// nothing. Drawing stops once the output has failed (out.failed()). A failing source throws
// RandomSourceError: the passwords drawn whole before it are written, the short password being
// drawn is not; of a password longer than the scratch, the slices written stay, without their
// line end.
// Precondition: `alphabet` holds no surrogate (the sets' characters are all of the Basic
// Multilingual Plane); else std::invalid_argument, before anything is drawn.
void WritePasswords(std::u16string_view alphabet, std::int32_t length, std::int64_t count,
                    PasswordLayout layout, RandomSource& source, WipedOutput& out);

// The scratch's size in characters: the longest slice, and the most characters (line ends
// included) of one round of short passwords.
inline constexpr std::size_t kPasswordScratchUnits = 8192;

}  // namespace k3yz
