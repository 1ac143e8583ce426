/*
 * Converts between UTF-16 and UTF-8, with U+FFFD in place of whatever is malformed, and writes the
 * inside of JSON strings. The functions that append to a string decode through ForEachCodePoint
 * and so cope with lone surrogates; the NoSurrogates encoders take each unit as a whole character
 * and write into the caller's memory without checking its size. Both JSON routes share
 * AppendJsonCodePoint, which writes to a string or a ByteCursor alike. Utf8ToUtf16 goes the other
 * way and leaves every validity check to Utf8SequenceLength.
 */
#include "cli/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace k3yz {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Bytes written one after the other at a place with room for them, the way std::string
// appends, so that the same code encodes into a string and into a buffer.
class ByteCursor {
 public:
  explicit ByteCursor(char* at) : at_(at) {}
  ByteCursor& operator+=(char byte) {
    *at_++ = byte;
    return *this;
  }
  ByteCursor& operator+=(std::string_view bytes) {
    for (const char byte : bytes) {
      *at_++ = byte;
    }
    return *this;
  }
  char* at() const { return at_; }

 private:
  char* at_;
};

template <class Out>
void AppendCodePoint(char32_t point, Out& out) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// Calls `emit` with each code point of `text`, a lone surrogate as U+FFFD.
template <class Emit>
void ForEachCodePoint(std::u16string_view text, Emit emit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // The bound is tested before text[i + 1] is read, so a high surrogate at the very end falls to
    // the next branch as a lone one.
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      emit(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      emit(kReplacement);
    } else {
      emit(char32_t{unit});
    }
  }
}

template <class Out>
void AppendJsonCodePoint(char32_t point, Out& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (point) {
    case U'"':
      out += std::string_view("\\\"");
      return;
    case U'\\':
      out += std::string_view("\\\\");
      return;
    case U'\b':
      out += std::string_view("\\b");
      return;
    case U'\f':
      out += std::string_view("\\f");
      return;
    case U'\n':
      out += std::string_view("\\n");
      return;
    case U'\r':
      out += std::string_view("\\r");
      return;
    case U'\t':
      out += std::string_view("\\t");
      return;
    default:
      break;
  }
  // Controls without a short form end here. All these points fit in 16 bits, so four hex digits
  // are enough, and the six bytes written are the longest escape, the figure kMaxJsonBytesPerUnit
  // promises.
  if (point < 0x20 || point == 0x2028 || point == 0x2029) {
    out += std::string_view("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) {
      out += kHex[(point >> shift) & 0xF];
    }
    return;
  }
  AppendCodePoint(point, out);
}

// The units at `units`, four of them, and whether each is below U+0080.
std::uint64_t FourUnits(const char16_t* units) {
  std::uint64_t four = 0;
  std::memcpy(&four, units, sizeof four);
  return four;
}
bool Ascii(std::uint64_t four) {
  // Each unit must have bits 7 to 15 clear. The mask is the same for all four, so the byte order
  // of the machine does not matter.
  return (four & 0xFF80FF80FF80FF80u) == 0;
}

// The low bytes of four units below U+0100, the first lowest, in 32 bits (four units as a
// little-endian machine loads them).
std::uint32_t LowBytes(std::uint64_t four) {
  // Each unit's byte next to its left neighbour's, then the two halves together.
  const std::uint64_t pairs = four | (four >> 8);
  // For "ABCD", `pairs` is 0x0044444343424241: its low end gives 0x4241, the shifted part
  // 0x44430000, together 0x44434241, which lies in little-endian memory as A, B, C, D.
  return static_cast<std::uint32_t>((pairs & 0xFFFF) | ((pairs >> 16) & 0xFFFF0000));
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i, char32_t& point) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  // C0 and C1 could begin only overlong forms, and F5 upwards only points past U+10FFFF; they are
  // refused below together with stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut by the end of the text is refused before any byte past the end is read.
  if (i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
    point = (point << 6) | (byte(i + k) & 0x3F);
  }
  // The lead byte alone does not rule these out: E0 80 80 decodes to 0, ED A0 80 to U+D800 and F4
  // 90 80 80 to 0x110000. `point` has been written by now, so it means something only when the
  // length returned is not 0.
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return 0;
  }
  return length;
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  ForEachCodePoint(text, [&out](char32_t point) { AppendCodePoint(point, out); });
}

void AppendJsonEscaped(std::u16string_view text, std::string& out) {
  ForEachCodePoint(text, [&out](char32_t point) { AppendJsonCodePoint(point, out); });
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // No sequence gives more units than it has bytes (four bytes give two units, a bad byte one), so
  // the string never grows past this and leaves no earlier copy of the text in freed memory.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t point = 0;
    const std::size_t length = Utf8SequenceLength(text, i, point);
    if (length == 0) {
      out += static_cast<char16_t>(kReplacement);
      // Only one byte is skipped, since the next may begin a good sequence: E2 41 gives U+FFFD and
      // then "A".
      ++i;
      continue;
    }
    if (point >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(point);
    }
    i += length;
  }
  return out;
}

bool HasNoSurrogates(std::u16string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char16_t unit) { return IsHighSurrogate(unit) || IsLowSurrogate(unit); });
}

char* EncodeUtf8NoSurrogates(std::u16string_view text, char* out) {
  const char16_t* in = text.data();
  const char16_t* const end = in + text.size();
  // Each turn takes what whole ASCII blocks it can, then encodes one unit singly, so the blocks
  // are tried again right after a character that stopped them.
  while (in != end) {
    // Latin letters, digits and symbols are one byte each: sixteen or eight at a time while
    // they last.
#ifdef __SSE2__
    while (end - in >= 16) {
      const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
      const __m128i above = _mm_and_si128(_mm_or_si128(first, second), _mm_set1_epi16(-0x80));
      // The mask has one bit per byte, so 0xFFFF means that all eight lanes of the combined
      // vectors are zero and all sixteen units are ASCII.
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF) {
        break;
      }
      // Packing saturates to 0..255, which leaves units below 0x80 unchanged, and puts the bytes
      // of `first` ahead of those of `second`.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
      in += 16;
      out += 16;
    }
#endif
    while (end - in >= 8) {
      const std::uint64_t first = FourUnits(in);
      const std::uint64_t second = FourUnits(in + 4);
      if (!Ascii(first | second)) {
        break;
      }
      if constexpr (std::endian::native == std::endian::little) {
        // The first four units go in the low half, which little-endian memory holds first.
        const std::uint64_t bytes = LowBytes(first) | std::uint64_t{LowBytes(second)} << 32;
        std::memcpy(out, &bytes, sizeof bytes);
      } else {
        std::copy_n(in, 8, out);
      }
      in += 8;
      out += 8;
    }
    // The blocks may have used up the text, and the read below would then pass its end.
    if (in == end) {
      break;
    }
    const char16_t unit = *in++;
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
      out[0] = static_cast<char>(0xC0 | (unit >> 6));
      out[1] = static_cast<char>(0x80 | (unit & 0x3F));
      out += 2;
    } else {
      // One unit never needs four bytes. A surrogate would land here and come out as three bytes
      // that are not valid UTF-8, hence the precondition.
      out[0] = static_cast<char>(0xE0 | (unit >> 12));
      out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (unit & 0x3F));
      out += 3;
    }
  }
  return out;
}

char* EncodeJsonNoSurrogates(std::u16string_view text, char* out) {
  ByteCursor cursor(out);
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\') {
      cursor += static_cast<char>(unit);
    } else {
      AppendJsonCodePoint(char32_t{unit}, cursor);
    }
  }
  return cursor.at();
}

}  // namespace k3yz
