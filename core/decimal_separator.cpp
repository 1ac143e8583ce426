#include "core/decimal_separator.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace k3yz {
namespace {

// Written only by LoadDecimalSeparator, on the window's thread; atomic so that a stray reader
// elsewhere is still well defined.
std::atomic<char16_t> current_separator{u'.'};

// The separator of the numeric locale that the environment names, read through a locale
// object of our own, so the process's locale (which Qt sets) is neither used nor changed.
char16_t ReadLocaleSeparator() {
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr))
    return u'.';
  // The radix text is in the codeset of the numeric locale itself; CODESET would name that of
  // LC_CTYPE, which this object takes from "C".
  const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
  const char* codeset = nl_langinfo_l(_NL_NUMERIC_CODESET, numeric);
  const char16_t separator = radix == nullptr ? u'.' : DecodeSeparator(radix, codeset);
  freelocale(numeric);
  return separator;
}

// Single-byte codesets of glibc's locales that keep ASCII as it is in bytes 0 to 127.
bool IsAsciiCompatible(std::string_view codeset) {
  constexpr std::string_view kPrefixes[] = {"ANSI_X3.4-1968", "ISO-8859-", "KOI8-", "CP125"};
  for (const std::string_view prefix : kPrefixes) {
    if (codeset.starts_with(prefix))
      return true;
  }
  return false;
}

// One UTF-8 character of the Basic Multilingual Plane, in its shortest form and not a
// surrogate, as iconv accepts it; anything else gives ".".
char16_t DecodeUtf8Separator(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  char32_t character = 0;
  if (text.size() == 1 && byte(0) < 0x80) {
    character = byte(0);
  } else if (text.size() == 2 && byte(0) >= 0xC2 && byte(0) <= 0xDF && continuation(1)) {
    character = static_cast<char32_t>((byte(0) & 0x1F) << 6 | (byte(1) & 0x3F));
  } else if (text.size() == 3 && (byte(0) & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
    character =
        static_cast<char32_t>((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F));
    if (character < 0x800 || (character >= 0xD800 && character <= 0xDFFF))
      return u'.';
  } else {
    return u'.';
  }
  return static_cast<char16_t>(character);
}

}  // namespace

char16_t DecimalSeparator() {
  return current_separator.load(std::memory_order_relaxed);
}

void LoadDecimalSeparator() {
  current_separator.store(ReadLocaleSeparator(), std::memory_order_relaxed);
}

char16_t DecodeSeparator(std::string_view text, const char* codeset) {
  // An empty codeset would make iconv take that of the process's locale.
  if (text.empty() || codeset == nullptr || *codeset == '\0')
    return u'.';
  // The usual codesets are decoded here: iconv_open would load a conversion module and its
  // cache from disk, the largest part of the command line's start.
  if (std::strcmp(codeset, "UTF-8") == 0)
    return DecodeUtf8Separator(text);
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80 && IsAsciiCompatible(codeset))
    return static_cast<char16_t>(text[0]);
  const char* const utf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
  const iconv_t converter = iconv_open(utf32, codeset);
  if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
    return u'.';
  // Room for two characters, so that a second one is seen rather than cut off.
  std::array<char32_t, 2> decoded{};
  std::string input(text);
  char* in = input.data();
  std::size_t in_left = input.size();
  char* out = reinterpret_cast<char*>(decoded.data());
  std::size_t out_left = sizeof decoded;
  const std::size_t converted = iconv(converter, &in, &in_left, &out, &out_left);
  const bool flushed = iconv(converter, nullptr, nullptr, &out, &out_left) == 0;
  iconv_close(converter);
  // Anything but one clean, reversible character gives the default.
  if (converted != 0 || !flushed || in_left != 0)
    return u'.';
  if (sizeof decoded - out_left != sizeof(char32_t))
    return u'.';
  const char32_t character = decoded[0];
  if (character > 0xFFFF || (character >= 0xD800 && character <= 0xDFFF))
    return u'.';
  return static_cast<char16_t>(character);
}

}  // namespace k3yz
