#include "cli/utf8.h"

#include <algorithm>
#include <cstdint>

#include "core/secure_wipe.h"

namespace k3yz {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendCodePoint(char32_t point, std::string& out) {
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
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      emit(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      emit(kReplacement);
    } else {
      emit(char32_t{unit});
    }
  }
}

void AppendJsonCodePoint(char32_t point, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (point) {
    case U'"':
      out += "\\\"";
      return;
    case U'\\':
      out += "\\\\";
      return;
    case U'\b':
      out += "\\b";
      return;
    case U'\f':
      out += "\\f";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\r':
      out += "\\r";
      return;
    case U'\t':
      out += "\\t";
      return;
    default:
      break;
  }
  if (point < 0x20 || point == 0x2028 || point == 0x2029) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
      out += kHex[(point >> shift) & 0xF];
    }
    return;
  }
  AppendCodePoint(point, out);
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
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
    point = (point << 6) | (byte(i + k) & 0x3F);
  }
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
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t point = 0;
    const std::size_t length = Utf8SequenceLength(text, i, point);
    if (length == 0) {
      out += static_cast<char16_t>(kReplacement);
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

void WriteUtf8(std::ostream& out, std::u16string_view text, bool json_escaped) {
  // A slice of 4096 units, plus the partner of a surrogate, gives at most 6 bytes a unit (the
  // longest escape): reserved once, so the buffer never moves and leaves no copy behind.
  constexpr std::size_t kSlice = 4096;
  std::string buffer;
  buffer.reserve((kSlice + 1) * 6);
  for (std::size_t start = 0; start < text.size() && out;) {
    std::size_t end = std::min(start + kSlice, text.size());
    // A surrogate pair stays in one slice.
    if (end < text.size() && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end])) {
      ++end;
    }
    const std::u16string_view slice = text.substr(start, end - start);
    buffer.clear();
    if (json_escaped) {
      AppendJsonEscaped(slice, buffer);
    } else {
      AppendUtf8(slice, buffer);
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    start = end;
  }
  buffer.resize(buffer.capacity());
  SecureWipe(buffer.data(), buffer.size());
}

}  // namespace k3yz
