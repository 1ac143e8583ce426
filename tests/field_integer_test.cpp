#include "core/field_integer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tests/field_integer_model.h"

namespace k3yz {
namespace {

using namespace std::string_view_literals;

using Outcome = std::optional<std::int32_t>;
constexpr Outcome kRejected = std::nullopt;

Outcome Parse(std::u16string_view text) {
  try {
    return ParseFieldInteger(text);
  } catch (const ConversionError&) {
    return kRejected;
  }
}

// The text in quotes, every unit outside printable ASCII as \u{XXXX}, so a failure names it.
std::string Shown(std::u16string_view text) {
  std::string shown = "\"";
  for (const char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\u{%04X}", static_cast<unsigned>(c));
      shown += escape;
    }
  }
  return shown + "\"";
}

std::string Shown(Outcome outcome) {
  return outcome ? std::to_string(*outcome) : std::string("rejected");
}

struct Case {
  std::u16string_view text;
  Outcome outcome;
};

constexpr Case kCases[] = {
    // The window's defaults.
    {u"10", 10},
    {u"11", 11},
    {u"8640", 8640},

    // Decimal, with sign, leading blanks and leading zeros.
    {u"0", 0},
    {u"00", 0},
    {u"-0", 0},
    {u"+0", 0},
    {u"7", 7},
    {u"+7", 7},
    {u"  7", 7},
    {u"-7", -7},
    {u"  -5", -5},
    {u"010", 10},
    {u"0000000000000000000000000000001", 1},

    // Decimal range ends.
    {u"2147483647", 2147483647},
    {u"+2147483647", 2147483647},
    {u"-2147483648", -2147483647 - 1},
    {u"-00000000000000002147483648", -2147483647 - 1},

    // Decimal out of range: never clamped or wrapped.
    {u"2147483648", kRejected},
    {u"-2147483649", kRejected},
    {u"4294967295", kRejected},
    {u"21474836470", kRejected},

    // Hexadecimal, every prefix.
    {u"$10", 16},
    {u"x10", 16},
    {u"X10", 16},
    {u"0x10", 16},
    {u"0X10", 16},
    {u"  0x10", 16},
    {u" $aBc", 2748},
    {u"x1F", 31},
    {u"X1f", 31},
    {u"0x1f", 31},
    {u"0X1F", 31},
    {u"$0", 0},
    {u"x0", 0},
    {u"0x0", 0},
    {u"$000000001", 1},

    // Hexadecimal patterns, taken as two's complement.
    {u"$7fffffff", 2147483647},
    {u"$80000000", -2147483647 - 1},
    {u"$FFFFFFFF", -1},
    {u"xffffffff", -1},
    {u"0XFFFFFFFF", -1},
    {u"$0FFFFFFFF", -1},
    {u"$000000000000FFFFFFFF", -1},

    // Hexadecimal beyond FFFFFFFF.
    {u"$100000000", kRejected},
    {u"$FFFFFFFFF", kRejected},

    // A prefix alone.
    {u"$", kRejected},
    {u"x", kRejected},
    {u"X", kRejected},
    {u"0x", kRejected},
    {u"0X", kRejected},

    // A sign before a prefix.
    {u"-$1", kRejected},
    {u"+$1", kRejected},
    {u"-0x1", kRejected},
    {u"+0x10", kRejected},

    // Malformed prefixes and digits.
    {u"00x1", kRejected},
    {u"0x$10", kRejected},
    {u"$ 1", kRejected},
    {u"0x-1", kRejected},
    {u"$G1", kRejected},
    {u"0b101", kRejected},

    // Nothing to convert.
    {u"", kRejected},
    {u"   ", kRejected},

    // Signs without a number behind them.
    {u"+", kRejected},
    {u"-", kRejected},
    {u"+ 5", kRejected},
    {u"- 5", kRejected},
    {u"--5", kRejected},
    {u"+-5", kRejected},

    // Blanks other than leading ones, and a tab.
    {u"12 ", kRejected},
    {u"$10 ", kRejected},
    {u"\t12", kRejected},

    // Something behind or inside the number.
    {u"1 2", kRejected},
    {u"1.5", kRejected},
    {u"1,000", kRejected},
    {u"1e3", kRejected},
    {u"12k", kRejected},
};

// Units outside the accepted characters; several share their low byte with an accepted one,
// so a parser that narrows units to bytes is caught.
constexpr std::u16string_view kForeign =
    u"\t\n\0\u00A0"                          // tab, newline, NUL, no-break space
    u"\uFF11\uFF10\u0661\u0660"              // full-width 1 and 0, Arabic-Indic 1 and 0
    u"\u0445\u0441\u0430\u0425\u0421\u0410"  // Cyrillic х с а Х С А
    u"\uFF04\uFF0B\uFF0D\uFF58"              // full-width $ + - x
    u"\u2212\u3000\u2007"                    // minus sign, ideographic and figure space
    u"\u0120\u0130\u0141\u0178\uFF24"        // low bytes ' ' '0' 'A' 'x' '$'
    u".,_gG#"
    u"\xD800\xDC00"sv;  // lone surrogates
static_assert(kForeign.size() == 34, "the NUL counts as a unit of the list");

TEST(ParseFieldInteger, GivesTheTableOutcomes) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Parse(c.text), c.outcome)
        << "text " << Shown(c.text) << " gave " << Shown(Parse(c.text)) << ", expected "
        << Shown(c.outcome);
  }
}

TEST(ParseFieldInteger, RejectsAnAcceptedTextWithAForeignUnitAnywhere) {
  for (const Case& c : kCases) {
    if (!c.outcome) {
      continue;
    }
    for (const char16_t foreign : kForeign) {
      for (std::size_t at = 0; at <= c.text.size(); ++at) {
        std::u16string text(c.text);
        text.insert(at, 1, foreign);
        EXPECT_EQ(Parse(text), kRejected) << "text " << Shown(text);
      }
    }
  }
}

// One more digit behind an accepted text multiplies by the base and adds the digit, if the result
// still fits; past the maximum it is rejected.
TEST(ParseFieldInteger, OneMoreDigitIsAcceptedOnlyWhileInRange) {
  for (const Case& c : kCases) {
    if (!c.outcome) {
      continue;
    }
    const bool hex = c.text.find_first_of(u"$xX") != std::u16string_view::npos;
    const bool negative = c.text.find(u'-') != std::u16string_view::npos;
    for (const char16_t digit : hex ? std::u16string_view(u"0F") : std::u16string_view(u"09")) {
      const int d = digit == u'F' ? 15 : digit - u'0';
      Outcome expected = kRejected;
      if (hex) {
        const std::uint64_t pattern =
            std::uint64_t{static_cast<std::uint32_t>(*c.outcome)} * 16 + static_cast<unsigned>(d);
        if (pattern <= 0xFFFFFFFFu) {
          expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern));
        }
      } else {
        const std::int64_t value = std::int64_t{*c.outcome} * 10 + (negative ? -d : d);
        if (value >= INT32_MIN && value <= INT32_MAX) {
          expected = static_cast<std::int32_t>(value);
        }
      }
      const std::u16string text = std::u16string(c.text) + digit;
      EXPECT_EQ(Parse(text), expected) << "text " << Shown(text);
    }
  }
}

TEST(ParseFieldInteger, RejectsByConversionErrorCarryingNoValue) {
  EXPECT_THROW(ParseFieldInteger(u"12k"), ConversionError);
  try {
    ParseFieldInteger(u"");
    FAIL() << "the empty text was accepted";
  } catch (const std::exception& error) {
    EXPECT_NE(dynamic_cast<const ConversionError*>(&error), nullptr);
    EXPECT_NE(std::string(error.what()), "");
  }
}

TEST(ParseFieldInteger, ReadsOnlyTheViewNotBeyondIt) {
  // The view ends before the trailing garbage and before the extra digit.
  constexpr std::u16string_view kLonger = u"  -2147483648k9";
  EXPECT_EQ(Parse(kLonger.substr(0, 13)), -2147483647 - 1);
  constexpr std::u16string_view kHex = u"$FFFFFFFF0";
  EXPECT_EQ(Parse(kHex.substr(0, 9)), -1);
  EXPECT_EQ(Parse(kHex.substr(0, 1)), kRejected);
}

// ---- Differential test against a plainly written model (tests/field_integer_model.h). ----

using testing::FieldIntegerModel;

TEST(FieldIntegerModel, AgreesWithTheTable) {
  for (const Case& c : kCases) {
    EXPECT_EQ(FieldIntegerModel(c.text), c.outcome) << "text " << Shown(c.text);
  }
}

// Draws texts of 0 to 40 units that are mostly near the syntax: random strings over a weighted
// alphabet, and numbers around the range ends written with blanks, signs, prefixes and zeros,
// sometimes with one unit changed or inserted.
class TextSource {
 public:
  explicit TextSource(std::uint64_t seed) : state_(seed) {}

  // The view stays valid until the next call.
  std::u16string_view Next() {
    size_ = 0;
    if (Below(3) == 0) {
      Loose();
    } else {
      Structured();
    }
    return {text_, size_};
  }

 private:
  // SplitMix64: tiny, fast in an unoptimised build, and the same sequence everywhere.
  std::uint64_t Draw() {
    std::uint64_t z = state_ += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  std::uint64_t Below(std::uint64_t n) { return Draw() % n; }  // the slight bias is harmless here

  void Append(char16_t c, std::uint64_t times = 1) {
    for (; times != 0; --times) {
      text_[size_++] = c;
    }
  }

  char16_t Unit() {
    static constexpr std::u16string_view kSyntax = u"  +-$xX0000123456789ABCDEFabcdef";
    static constexpr char16_t kOthers[] = {
        u'\t',     u'\0',     u'\u00A0', u'\uFF11', u'\u0661',
        u'\u0445', u'\u0130', u'.',      u'g',      static_cast<char16_t>(0xD800)};
    return Below(20) == 0 ? kOthers[Below(std::size(kOthers))] : kSyntax[Below(kSyntax.size())];
  }

  void Loose() {
    for (std::uint64_t n = Below(41); n != 0; --n) {
      Append(Unit());
    }
  }

  // At most 3 blanks, 2 prefix units, 14 zeros, 20 digits and 1 inserted unit: 40.
  void Structured() {
    static constexpr std::uint64_t kCentres[] = {
        0, 1, 10, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000, 9999999999, 0xFFFFFFFFF};
    std::uint64_t magnitude = kCentres[Below(std::size(kCentres))] + Below(5);
    magnitude = magnitude >= 2 && Below(2) == 0 ? magnitude - 2 : magnitude;
    if (Below(4) == 0) {
      magnitude = Draw() >> Below(64);
    }
    Append(u' ', Below(4));
    const bool hex = Below(2) == 0;
    static constexpr std::u16string_view kPrefixes[] = {u"$", u"x", u"X", u"0x", u"0X"};
    static constexpr std::u16string_view kSigns[] = {u"", u"", u"+", u"-"};
    for (const char16_t c : hex ? kPrefixes[Below(5)] : kSigns[Below(4)]) {
      Append(c);
    }
    Append(u'0', Below(3) == 0 ? Below(15) : 0);
    const std::u16string_view digits = Below(2) == 0 ? u"0123456789abcdef" : u"0123456789ABCDEF";
    const std::uint64_t base = hex ? 16 : 10;
    char16_t written[20];
    std::size_t n = 0;
    do {
      written[n++] = digits[magnitude % base];
      magnitude /= base;
    } while (magnitude != 0);
    while (n != 0) {
      Append(written[--n]);
    }
    if (Below(4) == 0) {
      text_[Below(size_)] = Unit();
    } else if (Below(8) == 0) {
      const std::size_t at = Below(size_ + 1);
      std::copy_backward(text_ + at, text_ + size_, text_ + size_ + 1);
      text_[at] = Unit();
      ++size_;
    }
  }

  std::uint64_t state_;
  char16_t text_[40];
  std::size_t size_ = 0;
};

// K3YZ_SWEEP_COUNT overrides the number of texts (for instance to sweep longer by hand).
long SweepCount() {
  const char* count = std::getenv("K3YZ_SWEEP_COUNT");
  return count != nullptr ? std::atol(count) : 1'000'000;
}

TEST(ParseFieldInteger, AgreesWithTheModelOnSeededTexts) {
  TextSource source(0x6b33797a);
  const long count = SweepCount();
  long accepted = 0;
  int reported = 0;
  for (long i = 0; i < count; ++i) {
    const std::u16string_view text = source.Next();
    const Outcome expected = FieldIntegerModel(text);
    const Outcome actual = Parse(text);
    accepted += expected.has_value();
    if (actual != expected && reported++ < 10) {
      ADD_FAILURE() << "text " << Shown(text) << " gave " << Shown(actual) << ", model says "
                    << Shown(expected);
    }
  }
  // Both outcomes must be well represented, or the sweep proves little.
  EXPECT_GT(accepted, count / 10);
  EXPECT_LT(accepted, count - count / 10);
}

}  // namespace
}  // namespace k3yz
