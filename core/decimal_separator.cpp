#include "core/decimal_separator.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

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
