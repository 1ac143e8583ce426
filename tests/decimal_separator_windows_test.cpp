#include "core/decimal_separator_windows.h"

#include <gtest/gtest.h>

// The user locale's own separator reaches the program's texts in tests/cli_exe_test.sh, which
// runs k3yz-cli.exe under wine in a Russian locale (wine takes the user locale from LC_ALL).

namespace k3yz {
namespace {

TEST(SeparatorFromLocaleText, TakesExactlyOneCharacterElseFullStop) {
  const struct {
    const char* name;
    std::u16string_view text;
    char16_t expected;
  } cases[] = {
      {"comma", u",", u','},
      {"full stop", u".", u'.'},
      {"momayyez", u"\u066B", u'\u066B'},
      {"narrow no-break space", u"\u202F", u'\u202F'},
      {"two characters", u",,", u'.'},
      {"empty", u"", u'.'},
      {"null", std::u16string_view(u"\0", 1), u'.'},
      {"beyond 16 bits", u"\U0001F600", u'.'},
      {"lone high surrogate", u"\xD83D", u'.'},
      {"lone low surrogate", u"\xDE00", u'.'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(SeparatorFromLocaleText(c.text)),
              static_cast<unsigned>(c.expected))
        << c.name;
  }
}

}  // namespace
}  // namespace k3yz
