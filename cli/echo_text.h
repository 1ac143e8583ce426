#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace k3yz {

// The longest part of an argument that a message echoes, in characters.
inline constexpr std::size_t kEchoedCharacters = 64;

// An argument as a message may show it on a terminal: the first kEchoedCharacters characters,
// then "…" if there were more. Printable UTF-8 stays as it is; the backslash becomes "\\", tab,
// line feed and carriage return "\t", "\n" and "\r", every other control byte and every byte
// that is not part of well-formed UTF-8 "\xHH", and the characters that move or hide text
// (C1 controls, zero-width and direction marks and overrides, line and paragraph separators,
// the byte order mark) "\uHHHH". Each of these counts as one character.
std::string EchoArgument(std::string_view argument);

}  // namespace k3yz
