#pragma once

#include <cstddef>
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

// The fast path for passwords, whose alphabets hold no surrogate: each code unit is then a
// character of its own, and a text can be encoded piece by piece, the pieces cut anywhere.

// The most bytes the encoders below write for one code unit: three in UTF-8, six for an escape.
inline constexpr std::size_t kMaxUtf8BytesPerUnit = 3;
inline constexpr std::size_t kMaxJsonBytesPerUnit = 6;

// Whether `text` holds no surrogate.
bool HasNoSurrogates(std::u16string_view text);

// Writes `text` at `out` as AppendUtf8 would and returns the end of what it wrote. Precondition:
// no surrogate in `text`; room at `out` for kMaxUtf8BytesPerUnit bytes a unit.
char* EncodeUtf8NoSurrogates(std::u16string_view text, char* out);

// The same as AppendJsonEscaped would write it. Precondition: no surrogate in `text`; room for
// kMaxJsonBytesPerUnit bytes a unit.
char* EncodeJsonNoSurrogates(std::u16string_view text, char* out);

}  // namespace k3yz
