#include "core/decimal_separator_windows.h"

#include <windows.h>

#include <atomic>

#include "core/decimal_separator.h"

namespace k3yz {
namespace {

// Written only by LoadDecimalSeparator, on the window's thread; atomic so that a stray reader
// elsewhere is still well defined.
std::atomic<char16_t> current_separator{u'.'};

// The decimal separator of the user's locale, with the user's own choice from the control panel.
char16_t ReadLocaleSeparator() {
  // LOCALE_SDECIMAL allows three characters and the terminating null: a longer answer fails, and
  // so does any answer that the rule would refuse.
  wchar_t text[4] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, text, 4);
  if (length <= 1) {
    return u'.';
  }
  // wchar_t is a UTF-16 unit on Windows; the length counts the terminating null.
  return SeparatorFromLocaleText(
      {reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length - 1)});
}

}  // namespace

char16_t SeparatorFromLocaleText(std::u16string_view text) {
  if (text.size() != 1 || text[0] == u'\0' || (text[0] >= 0xD800 && text[0] <= 0xDFFF)) {
    return u'.';
  }
  return text[0];
}

char16_t DecimalSeparator() {
  return current_separator.load(std::memory_order_relaxed);
}

void LoadDecimalSeparator() {
  current_separator.store(ReadLocaleSeparator(), std::memory_order_relaxed);
}

}  // namespace k3yz
