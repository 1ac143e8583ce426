#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace k3yz {

// Appends `text` in UTF-8. A surrogate without its partner becomes U+FFFD.
void AppendUtf8(std::u16string_view text, std::string& out);

// Appends `text` as the inside of a JSON string, in UTF-8: the quotation mark, the reverse
// solidus and the controls below U+0020 escaped, U+2028 and U+2029 too (JavaScript reads them
// as line ends); everything else as it is, a lone surrogate as U+FFFD.
void AppendJsonEscaped(std::u16string_view text, std::string& out);

// Reads UTF-8; every byte that does not begin a well-formed sequence (overlong forms and
// surrogates included) becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// The length of the well-formed UTF-8 sequence that starts at text[i] (i < text.size()), with
// its code point in `point`; 0 when the byte there begins none (overlong forms and surrogates
// included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i, char32_t& point);

// Writes `text` to `out` in UTF-8, JSON-escaped if asked, a slice at a time through a small
// buffer that is wiped afterwards: a password of any length without a second copy of it.
void WriteUtf8(std::ostream& out, std::u16string_view text, bool json_escaped);

}  // namespace k3yz
