#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/help.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/translation.h"
#include "cli/utf8.h"
#include "core/char_sets.h"
#include "core/extended_real.h"
#include "tests/cli_test_support.h"

namespace k3yz {
namespace {

using testing::JsonOf;
using testing::Language;
using testing::Locales;

std::string Utf8Of(std::u16string_view text) {
  std::string out;
  AppendUtf8(text, out);
  return out;
}

// UTF-8 and JSON text.

TEST(Utf8, EncodesEveryPlaneAndReplacesLoneSurrogates) {
  const struct {
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"a ~", "a ~"},
      {u"йЮ", "\xD0\xB9\xD0\xAE"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string(1, u'\xD800'), "\xEF\xBF\xBD"},                      // high alone
      {std::u16string{u'\xDC00', u'x'}, "\xEF\xBF\xBDx"},                  // low alone
      {std::u16string{u'x', u'\xDBFF'}, "x\xEF\xBF\xBD"},                  // high at the end
      {std::u16string{u'\xDC00', u'\xD800'}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // pair reversed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8Of(c.text), c.utf8);
  }
}

TEST(Utf8, JsonEscapesQuotesBackslashesControlsAndLineSeparators) {
  const struct {
    std::u16string text;
    std::string json;
  } cases[] = {
      {u"\"", "\\\""},
      {u"\\", "\\\\"},
      {u"a/b'", "a/b'"},
      {u"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
      {std::u16string(1, u'\0') + u"\x01\x1F", "\\u0000\\u0001\\u001f"},
      {u"\x7F й", "\x7F \xD0\xB9"},
      {u"\u2028\u2029", "\\u2028\\u2029"},
      {std::u16string(1, u'\xD800'), "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonOf(c.text), c.json);
  }
}

TEST(Utf8, DecodesWellFormedTextAndReplacesEveryBadByte) {
  const struct {
    std::string utf8;
    std::u16string text;
  } cases[] = {
      {"12", u"12"},
      {"\xD0\xB9", u"й"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xD0", u"\uFFFD"},                                // cut short
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong NUL
      {"\xE0\x80\xB1", u"\uFFFD\uFFFD\uFFFD"},            // overlong 1
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"1\xFF"
       "2",
       u"1\uFFFD2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.text);
  }
}

// The passwords' fast path against the general encoder: every character of the eight sets alone,
// and all of them in a row cut into pieces at every place (runs of ASCII long and short, so that
// eight at a time starts and stops everywhere), plus the escapes JSON needs.
TEST(Utf8, EncodesTextWithoutSurrogatesAsTheGeneralEncoderDoes) {
  std::u16string all;
  for (int set = 1; set <= 8; ++set) {
    all += CharSetContent(set);
  }
  // Digits, Cyrillic, digits again: ASCII runs of every length between other characters.
  all += std::u16string(CharSetContent(7)) + u"й" + std::u16string(CharSetContent(7)).substr(3);
  const std::u16string escapes = u"\"\\\b\f\n\r\t\x01\x1F\x7F\u2028\u2029\uFFFF\u0800\u07FF";
  ASSERT_TRUE(HasNoSurrogates(all + escapes));
  EXPECT_FALSE(HasNoSurrogates(u"ab\U0001F600"));
  EXPECT_FALSE(HasNoSurrogates(std::u16string(1, u'\xDC00')));

  const auto fast = [](std::u16string_view text, bool json) {
    std::string out(text.size() * kMaxJsonBytesPerUnit, '\0');
    const char* end =
        json ? EncodeJsonNoSurrogates(text, out.data()) : EncodeUtf8NoSurrogates(text, out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
  };
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "UTF-8");
    const auto general = [json](std::u16string_view text) {
      return json ? JsonOf(text) : Utf8Of(text);
    };
    for (const char16_t c : all + escapes) {
      const std::u16string_view one(&c, 1);
      ASSERT_EQ(fast(one, json), general(one)) << static_cast<unsigned>(c);
    }
    const std::string whole = general(all);
    for (std::size_t cut = 0; cut <= all.size(); ++cut) {
      const std::u16string_view text(all);
      ASSERT_EQ(fast(text.substr(0, cut), json) + fast(text.substr(cut), json), whole) << cut;
    }
  }
}

// The help's layout.

// Characters in UTF-8 `text`, as a terminal lays them out (the help has no wide characters).
std::size_t Columns(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

TEST(HelpText, FitsEightyColumnsAndListsEveryOptionInBothLanguages) {
  for (const char* locale : Locales()) {
    SCOPED_TRACE(locale);
    const Language language(locale);
    const std::string help = HelpText();
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
      EXPECT_LE(Columns(line), 80u) << line;
    }
    // Every option on a line of its own, its description from the same column.
    for (const OptionForm& option : OptionForms()) {
      std::string head = option.short_name != '\0'
                             ? std::string("  -") + option.short_name + ", --" + option.long_name
                             : std::string("      --") + option.long_name;
      if (option.argument != nullptr) {
        head += std::string("=") + Tr(option.argument);
      }
      const std::size_t at = help.find("\n" + head);
      ASSERT_NE(at, std::string::npos) << head;
      const std::size_t after = at + 1 + head.size();
      EXPECT_EQ(Columns(head) + (help.find_first_not_of(' ', after) - after), 27u) << head;
    }
  }
}

// The report alone.

TEST(AppendTextReport, NumbersTakeTheFieldsSeparator) {
  StrengthReport report;
  report.probability = GuessProbability;
  report.bound = ExtendedReal::FromInt64(110000 * 8640) / GuessProbability;
  report.draw = {10, 10, {2, 11}, 3.27761, 2.45943};
  report.verdict = {false, -1.5, std::nullopt};
  std::string text;
  AppendTextReport(report, u',', text);
  EXPECT_NE(text.find("S = V × T / P: 9,504E15\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Shannon entropy: 3,2776 bits per character\n"), std::string::npos);
  EXPECT_NE(text.find("Margin: -1,5000 bits\n"), std::string::npos);
  EXPECT_NE(text.find("Shortest length that meets S: none (p_max = 1)\n"), std::string::npos);
  std::string json;
  AppendJsonReport(report, json);
  EXPECT_NE(json.find("\"guess_bound\":\"9.504E15\""), std::string::npos) << json;
}

}  // namespace
}  // namespace k3yz
