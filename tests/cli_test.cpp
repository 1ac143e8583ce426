#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cli/help.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/run.h"
#include "cli/utf8.h"
#include "core/char_sets.h"
#include "core/generate_command.h"
#include "core/password_drawing.h"
#include "tests/fixed_gauge.h"
#include "tests/seeded_source.h"

namespace k3yz {
namespace {

using testing::FixedGauge;

// The test's own UTF-8, for the Basic Multilingual Plane only (all the sets' characters).
std::string Utf8Bmp(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf8Of(std::u16string_view text) {
  std::string out;
  AppendUtf8(text, out);
  return out;
}

std::string JsonOf(std::u16string_view text) {
  std::string out;
  AppendJsonEscaped(text, out);
  return out;
}

// ---------------------------------------------------------------------------------------------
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
      {std::u16string(1, u'\xDC00') + u"x", "\xEF\xBF\xBDx"},              // low alone
      {u"x" + std::u16string(1, u'\xDBFF'), "x\xEF\xBF\xBD"},              // high at the end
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

TEST(Utf8, WritesLongTextsSliceBySliceWithoutSplittingAPair) {
  // The pair straddles the 4096-unit slice boundary.
  const std::u16string text =
      std::u16string(4095, u'ж') + u"\U0001F600\"" + std::u16string(10000, u'\\');
  for (const bool json : {false, true}) {
    std::ostringstream out;
    WriteUtf8(out, text, json);
    EXPECT_EQ(out.str(), json ? JsonOf(text) : Utf8Of(text));
  }
}

// ---------------------------------------------------------------------------------------------
// The command line.

ParsedCommandLine Parse(std::vector<const char*> arguments) {
  return ParseCommandLine(arguments);
}

TEST(ParseCommandLine, DefaultsAreTheWindowsFields) {
  const ParsedCommandLine parsed = Parse({});
  ASSERT_FALSE(parsed.error);
  EXPECT_EQ(parsed.action, CliAction::kRun);
  EXPECT_EQ(parsed.options.length, "10");
  EXPECT_EQ(parsed.options.speed, "11");
  EXPECT_EQ(parsed.options.lifetime, "8640");
  EXPECT_EQ(parsed.options.sets, SetTable<bool>{});
  EXPECT_EQ(parsed.options.count, 1);
  EXPECT_FALSE(parsed.options.json);
  EXPECT_FALSE(parsed.options.quiet);
}

TEST(ParseCommandLine, GnuForms) {
  const ParsedCommandLine parsed =
      Parse({"--length=-5", "--speed", "-7", "--life", " $FF", "--sets", "8,1,8", "--co=3", "--js",
             "--quiet", "--length", "12", "--"});
  ASSERT_FALSE(parsed.error) << *parsed.error;
  const CliOptions& options = parsed.options;
  EXPECT_EQ(options.length, "12");  // the later one wins
  EXPECT_EQ(options.speed, "-7");   // a value may begin with a dash
  EXPECT_EQ(options.lifetime, " $FF");
  SetTable<bool> sets;
  sets[1] = sets[8] = true;
  EXPECT_EQ(options.sets, sets);
  EXPECT_EQ(options.count, 3);
  EXPECT_TRUE(options.json);
  EXPECT_TRUE(options.quiet);
  // An empty list chooses no set, and "=" may give an empty value.
  EXPECT_EQ(Parse({"--sets", "7", "--sets="}).options.sets, SetTable<bool>{});
  EXPECT_EQ(Parse({"--length="}).options.length, "");
}

TEST(ParseCommandLine, FirstOfHelpVersionOrFaultDecides) {
  EXPECT_EQ(Parse({"--help", "--bogus"}).action, CliAction::kHelp);
  EXPECT_FALSE(Parse({"--help", "--bogus"}).error);
  EXPECT_EQ(Parse({"--vers", "--help"}).action, CliAction::kVersion);
  EXPECT_TRUE(Parse({"--bogus", "--help"}).error);
  EXPECT_TRUE(Parse({"--", "--help"}).error);  // an operand, and the program takes none
}

// ---------------------------------------------------------------------------------------------
// The program in process.

// Counts the words asked for; fails from the given call on.
class CountingSource : public RandomSource {
 public:
  explicit CountingSource(int fail_from_call = std::numeric_limits<int>::max())
      : fail_from_call_(fail_from_call) {}
  void Fill(std::span<std::uint64_t> words) override {
    if (++calls >= fail_from_call_) {
      throw RandomSourceError("Источник отказал.");
    }
    seeded_.Fill(words);
    taken += words.size();
  }
  int calls = 0;
  std::size_t taken = 0;

 private:
  int fail_from_call_;
  testing::SeededSource seeded_{7};
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunCli(std::vector<const char*> arguments, RandomSource& source,
               std::uint64_t memory = std::numeric_limits<std::uint64_t>::max()) {
  arguments.insert(arguments.begin(), "k3yz-cli");
  FixedGauge gauge(memory);
  std::ostringstream out, err;
  const int status = RunCommandLine(arguments, source, gauge, out, err);
  return {status, out.str(), err.str()};
}

constexpr std::uint64_t kSeed = 20240517;

Outcome RunCli(std::vector<const char*> arguments) {
  testing::SeededSource source(kSeed);
  return RunCli(std::move(arguments), source);
}

std::u16string AlphabetOf(std::initializer_list<int> sets) {
  WorkingValues values;
  FormCreate(values.SetChosen, values.CharSets);
  for (const int set : sets) {
    CheckBoxClick(values.SetChosen, set, true);
  }
  AssembleAlphabet(values.SetChosen, values.CharSets, values.Alphabet);
  return values.Alphabet;
}

// The passwords the window would show for `count` presses from the same seed.
std::vector<std::u16string> WindowPasswords(std::u16string_view alphabet, std::int32_t length,
                                            int count) {
  testing::SeededSource source(kSeed);
  std::vector<std::u16string> passwords(static_cast<std::size_t>(count));
  for (std::u16string& password : passwords) {
    SecretText drawn;
    DrawPassword(alphabet, length, drawn, source);
    password = drawn.view();
  }
  return passwords;
}

// Every password has `length` characters, all from `alphabet`.
void ExpectDrawnFrom(const std::vector<std::u16string>& passwords, std::u16string_view alphabet,
                     std::size_t length) {
  std::vector<bool> member(0x10000);
  for (const char16_t c : alphabet) {
    member[c] = true;
  }
  for (const std::u16string& password : passwords) {
    EXPECT_EQ(password.size(), length);
    EXPECT_TRUE(std::all_of(password.begin(), password.end(), [&](char16_t c) {
      return member[c];
    })) << Utf8Bmp(password.substr(0, 100));
  }
}

// Splits off the first `count` lines of `out`.
std::vector<std::string> TakeLines(std::string& out, int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    const std::size_t end = out.find('\n');
    if (end == std::string::npos) {
      break;
    }
    lines.push_back(out.substr(0, end));
    out.erase(0, end + 1);
  }
  return lines;
}

const std::string kDefaultsReport =
    "\n"
    "Длина пароля L: 10\n"
    "Скорость перебора V: 11\n"
    "Срок действия пароля T: 8640\n"
    "Вероятность подбора пароля P: 1E-7\n"
    "S = V × T / P: 950400000000\n"
    "Позиций в алфавите N: 10\n"
    "Различных символов A: 10\n"
    "Энтропия Шеннона: 3.2776 бит на символ\n"
    "Мин-энтропия: 2.4594 бит на символ (p_max = 2/11)\n"
    "Вердикт: пароль не выдерживает S (V × T × p_max^L > P)\n"
    "Запас: -15.1954 бит\n"
    "Наименьшая длина, выдерживающая S: 17\n";

struct GoodRun {
  const char* name;
  std::vector<const char*> arguments;
  std::u16string alphabet;
  std::int32_t length;
  int count;
  std::string report;  // what follows the passwords
};

TEST(RunCommandLine, PasswordsAreTheWindowsAndTheReportFollows) {
  const GoodRun runs[] = {
      {"defaults", {"--sets", "7"}, AlphabetOf({7}), 10, 1, kDefaultsReport},
      {"sets in any order, several passwords, quiet",
       {"--sets=7,1", "--length=3", "--count", "4", "--quiet"},
       AlphabetOf({1, 7}),
       3,
       4,
       ""},
      {"hexadecimal length, symbols",
       {"--length", " 0x1C", "--sets", "8", "--quiet"},
       AlphabetOf({8}),
       28,
       1,
       ""},
      {"length 0 prints one empty line",
       {"--length", "0", "--sets", "7", "--quiet"},
       AlphabetOf({7}),
       0,
       1,
       ""},
      {"exact boundary: 50^7 = 78125 * 10^7",
       {"--sets", "8,7,4,1", "--length", "7", "--speed", "78125", "--lifetime", "1"},
       AlphabetOf({1, 4, 7, 8}),
       7,
       1,
       "\n"
       "Длина пароля L: 7\n"
       "Скорость перебора V: 78125\n"
       "Срок действия пароля T: 1\n"
       "Вероятность подбора пароля P: 1E-7\n"
       "S = V × T / P: 781250000000\n"
       "Позиций в алфавите N: 99\n"
       "Различных символов A: 99\n"
       "Энтропия Шеннона: 6.6239 бит на символ\n"
       "Мин-энтропия: 5.6439 бит на символ (p_max = 1/50)\n"
       "Вердикт: пароль выдерживает S (V × T × p_max^L ≤ P)\n"
       "Запас: 0.0000 бит\n"
       "Наименьшая длина, выдерживающая S: 7\n"},
      {"one guess more than the boundary",
       {"--sets", "1,4,7,8", "--length", "7", "--speed", "78126", "--lifetime", "1"},
       AlphabetOf({1, 4, 7, 8}),
       7,
       1,
       "\n"
       "Длина пароля L: 7\n"
       "Скорость перебора V: 78126\n"
       "Срок действия пароля T: 1\n"
       "Вероятность подбора пароля P: 1E-7\n"
       "S = V × T / P: 781260000000\n"
       "Позиций в алфавите N: 99\n"
       "Различных символов A: 99\n"
       "Энтропия Шеннона: 6.6239 бит на символ\n"
       "Мин-энтропия: 5.6439 бит на символ (p_max = 1/50)\n"
       "Вердикт: пароль не выдерживает S (V × T × p_max^L > P)\n"
       "Запас: -0.0000 бит\n"
       "Наименьшая длина, выдерживающая S: 8\n"},
      {"sets 1+2+3 at the shortest length",
       {"--sets", "3,2,1", "--length", "8"},
       AlphabetOf({1, 2, 3}),
       8,
       1,
       "\n"
       "Длина пароля L: 8\n"
       "Скорость перебора V: 11\n"
       "Срок действия пароля T: 8640\n"
       "Вероятность подбора пароля P: 1E-7\n"
       "S = V × T / P: 950400000000\n"
       "Позиций в алфавите N: 128\n"
       "Различных символов A: 64\n"
       "Энтропия Шеннона: 5.9976 бит на символ\n"
       "Мин-энтропия: 5.4263 бит на символ (p_max = 1/43)\n"
       "Вердикт: пароль выдерживает S (V × T × p_max^L ≤ P)\n"
       "Запас: 3.6204 бит\n"
       "Наименьшая длина, выдерживающая S: 8\n"},
      {"no guesses: speed 0",
       {"--sets", "7", "--speed", "0"},
       AlphabetOf({7}),
       10,
       1,
       "\n"
       "Длина пароля L: 10\n"
       "Скорость перебора V: 0\n"
       "Срок действия пароля T: 8640\n"
       "Вероятность подбора пароля P: 1E-7\n"
       "S = V × T / P: 0\n"
       "Позиций в алфавите N: 10\n"
       "Различных символов A: 10\n"
       "Энтропия Шеннона: 3.2776 бит на символ\n"
       "Мин-энтропия: 2.4594 бит на символ (p_max = 2/11)\n"
       "Вердикт: пароль выдерживает S (V × T × p_max^L ≤ P)\n"
       "Запас: не ограничен (V × T ≤ 0)\n"
       "Наименьшая длина, выдерживающая S: 0\n"},
      {"a negative length judges the empty password",
       {"--sets", "7", "--length", "-5"},
       AlphabetOf({7}),
       -5,
       1,
       "\n"
       "Длина пароля L: -5\n"
       "Скорость перебора V: 11\n"
       "Срок действия пароля T: 8640\n"
       "Вероятность подбора пароля P: 1E-7\n"
       "S = V × T / P: 950400000000\n"
       "Позиций в алфавите N: 10\n"
       "Различных символов A: 10\n"
       "Энтропия Шеннона: 3.2776 бит на символ\n"
       "Мин-энтропия: 2.4594 бит на символ (p_max = 2/11)\n"
       "Вердикт: пароль не выдерживает S (V × T × p_max^L > P)\n"
       "Запас: -39.7897 бит\n"
       "Наименьшая длина, выдерживающая S: 17\n"},
  };
  for (const GoodRun& run : runs) {
    SCOPED_TRACE(run.name);
    Outcome outcome = RunCli(run.arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::u16string> expected =
        WindowPasswords(run.alphabet, run.length, run.count);
    ExpectDrawnFrom(expected, run.alphabet, static_cast<std::size_t>(std::max(run.length, 0)));
    const std::vector<std::string> lines = TakeLines(outcome.out, run.count);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i], Utf8Bmp(expected[i])) << "password " << i;
    }
    EXPECT_EQ(outcome.out, run.report);
  }
}

// Reads the JSON strings of a {"passwords":[...] array back into UTF-8; the rest stays in text.
std::vector<std::string> TakeJsonPasswords(std::string& text) {
  std::vector<std::string> passwords;
  const std::string head = "{\"passwords\":[";
  EXPECT_EQ(text.substr(0, head.size()), head);
  std::size_t i = head.size();
  while (i < text.size() && text[i] == '"') {
    std::string value;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] != '\\') {
        value += text[i];
        continue;
      }
      const char escape = text[++i];
      if (escape == 'u') {
        value += static_cast<char>(std::stoi(text.substr(i + 1, 4), nullptr, 16));
        i += 4;
      } else {
        value += escape == 'n' ? '\n' : escape == 't' ? '\t' : escape;
      }
    }
    passwords.push_back(value);
    ++i;
    if (i < text.size() && text[i] == ',') {
      ++i;
    }
  }
  text.erase(0, i);
  return passwords;
}

// Whether `text` is `pattern` with a JSON number wherever the pattern has '#'; the numbers are
// collected in order.
bool MatchWithNumbers(const std::string& text, std::string_view pattern,
                      std::vector<double>& numbers) {
  std::size_t at = 0;
  for (const char expected : pattern) {
    if (expected != '#') {
      if (at == text.size() || text[at++] != expected) {
        return false;
      }
      continue;
    }
    const std::size_t end = text.find_first_not_of("-+0123456789.eE", at);
    if (end == at || end == std::string::npos) {
      return false;
    }
    numbers.push_back(std::stod(text.substr(at, end - at)));
    at = end;
  }
  return at == text.size();
}

TEST(RunCommandLine, JsonEscapesThePasswordsAndCarriesTheReport) {
  // Set 8 holds the quotation mark and the reverse solidus.
  Outcome outcome =
      RunCli({"--json", "--sets", "8,7", "--length", "60", "--count", "5", "--speed", "$10"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  const std::vector<std::u16string> expected = WindowPasswords(AlphabetOf({7, 8}), 60, 5);
  const std::vector<std::string> passwords = TakeJsonPasswords(outcome.out);
  ASSERT_EQ(passwords.size(), expected.size());
  bool escaped = false;
  for (std::size_t i = 0; i < passwords.size(); ++i) {
    EXPECT_EQ(passwords[i], Utf8Bmp(expected[i]));
    escaped |= expected[i].find_first_of(u"\"\\") != std::u16string::npos;
  }
  EXPECT_TRUE(escaped) << "no password tried the escapes";

  std::vector<double> numbers;
  ASSERT_TRUE(MatchWithNumbers(
      outcome.out,
      "],\"report\":{\"length\":60,\"speed\":16,\"lifetime\":8640,"
      "\"guess_probability\":\"1E-7\",\"guess_bound\":\"1382400000000\","
      "\"positions\":41,\"distinct\":41,\"p_max\":{\"numerator\":1,\"denominator\":21},"
      "\"shannon_bits\":#,\"min_entropy_bits\":#,\"meets\":true,"
      "\"margin_bits\":#,\"shortest_length\":10}}\n",
      numbers))
      << outcome.out;
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_NEAR(numbers[0], std::log2(42.0) - 2.0 / 42, 1e-12);
  EXPECT_NEAR(numbers[1], std::log2(21.0), 1e-12);
  EXPECT_NEAR(numbers[2], 60 * std::log2(21.0) - std::log2(138240e7), 1e-9);
}

TEST(RunCommandLine, JsonQuietAndJsonNulls) {
  EXPECT_EQ(RunCli({"--json", "--quiet", "--length", "0", "--count", "2", "--sets", "7"}).out,
            "{\"passwords\":[\"\",\"\"]}\n");
  const std::string out = RunCli({"--json", "--speed", "-1", "--sets", "7"}).out;
  EXPECT_NE(out.find("\"guess_bound\":\"-86400000000\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"meets\":true,\"margin_bits\":null,\"shortest_length\":0}}"),
            std::string::npos)
      << out;
}

const std::string kInputLine =
    "Введено неверное значение количества символов в пароле, или скорости перебора паролей "
    "злоумышленником.\n";
const std::string kAlphabetLine = "Не задан алфавит пароля.\n";

struct BadRun {
  const char* name;
  std::vector<const char*> arguments;
  std::string err;
};

TEST(RunCommandLine, BadInputShowsTheWindowsMessagesAndDrawsNothing) {
  const BadRun runs[] = {
      {"bad length", {"--length", "1.5", "--sets", "7"}, kInputLine},
      {"empty length", {"--length=", "--sets", "7"}, kInputLine},
      {"length out of range", {"--length", "2147483648", "--sets", "7"}, kInputLine},
      {"non-ASCII digits", {"--length", "\xD9\xA1\xD9\xA2", "--sets", "7"}, kInputLine},
      {"invalid UTF-8", {"--length", "1\xFF", "--sets", "7"}, kInputLine},
      {"bad speed after a good length", {"--speed", "fast", "--sets", "7"}, kInputLine},
      {"bad lifetime", {"--lifetime", "1 ", "--sets", "7"}, kInputLine},
      {"no set", {}, kAlphabetLine},
      {"no set, length 0", {"--length", "0"}, kAlphabetLine},
      {"empty set list", {"--sets=", "--length", "2147483647"}, kAlphabetLine},
      {"both, in the window's order", {"--lifetime", "x"}, kInputLine + kAlphabetLine},
  };
  for (const BadRun& run : runs) {
    SCOPED_TRACE(run.name);
    CountingSource source;
    const Outcome outcome = RunCli(run.arguments, source);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, run.err);
    EXPECT_EQ(source.calls, 0) << "a password was drawn";
  }
}

TEST(RunCommandLine, BadInputWithALongLengthAsksNoMemory) {
  // The window would refuse this length for want of memory; bad input comes first here.
  CountingSource source;
  const Outcome outcome =
      RunCli({"--speed", "x", "--length", "2147483647", "--sets", "7"}, source, 0);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, kInputLine);
}

const std::string kUsage =
    "Использование: k3yz-cli [--length L] [--speed V] [--lifetime T] --sets 1,…,8 [--count N] "
    "[--json] [--quiet]\nСправка: k3yz-cli --help\n";

TEST(RunCommandLine, UsageFaultsGiveAUsageLine) {
  const BadRun runs[] = {
      {"unknown", {"--sets", "7", "--bogus"}, "k3yz-cli: неизвестный параметр «--bogus»\n"},
      {"short option", {"-h"}, "k3yz-cli: неизвестный параметр «-h»\n"},
      {"ambiguous prefix", {"--l", "5"}, "k3yz-cli: неоднозначный параметр «--l»\n"},
      {"missing value",
       {"--sets", "7", "--length"},
       "k3yz-cli: параметру «--length» нужно значение\n"},
      {"value for a flag", {"--json=yes"}, "k3yz-cli: параметр «--json» не принимает значения\n"},
      {"operand", {"7"}, "k3yz-cli: лишний аргумент «7»\n"},
      {"lone dash", {"-"}, "k3yz-cli: лишний аргумент «-»\n"},
      {"operand after --", {"--", "--sets"}, "k3yz-cli: лишний аргумент «--sets»\n"},
      {"set 9",
       {"--sets", "1,9"},
       "k3yz-cli: неверный список наборов «1,9»: нужны номера от 1 до 8 через запятую\n"},
      {"set 0",
       {"--sets", "0"},
       "k3yz-cli: неверный список наборов «0»: нужны номера от 1 до 8 через запятую\n"},
      {"empty item",
       {"--sets", "1,,2"},
       "k3yz-cli: неверный список наборов «1,,2»: нужны номера от 1 до 8 через запятую\n"},
      {"trailing comma",
       {"--sets", "1,"},
       "k3yz-cli: неверный список наборов «1,»: нужны номера от 1 до 8 через запятую\n"},
      {"two digits",
       {"--sets", "12"},
       "k3yz-cli: неверный список наборов «12»: нужны номера от 1 до 8 через запятую\n"},
      {"count 0",
       {"--count", "0"},
       "k3yz-cli: неверное число паролей «0»: нужно целое число от 1\n"},
      {"count negative",
       {"--count", "-1"},
       "k3yz-cli: неверное число паролей «-1»: нужно целое число от 1\n"},
      {"count signed",
       {"--count", "+1"},
       "k3yz-cli: неверное число паролей «+1»: нужно целое число от 1\n"},
      {"count too large",
       {"--count", "9223372036854775808"},
       "k3yz-cli: неверное число паролей «9223372036854775808»: нужно целое число от 1\n"},
  };
  for (const BadRun& run : runs) {
    SCOPED_TRACE(run.name);
    CountingSource source;
    const Outcome outcome = RunCli(run.arguments, source);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, run.err + kUsage);
    EXPECT_EQ(source.calls, 0);
  }
}

TEST(RunCommandLine, HelpAndVersionGoToStandardOutput) {
  const Outcome help = RunCli({"--help", "--bogus"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kHelpText);
  EXPECT_EQ(help.err, "");
  const Outcome version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("k3yz-cli (qu1x k3yz) ")) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST(RunCommandLine, FailuresThatAreNotBadInputExitWithOne) {
  {
    SCOPED_TRACE("random source fails at once");
    CountingSource source(1);
    const Outcome outcome = RunCli({"--sets", "7"}, source);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Источник отказал.\n");
  }
  {
    SCOPED_TRACE("random source fails at the second password");
    CountingSource source(2);
    Outcome outcome = RunCli({"--sets", "7", "--count", "3", "--quiet"}, source);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(TakeLines(outcome.out, 2).size(), 1u);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Источник отказал.\n");
  }
  {
    SCOPED_TRACE("password too long for memory");
    CountingSource source;
    const Outcome outcome = RunCli({"--sets", "7", "--length", "100000000"}, source, 1 << 20);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "Недостаточно памяти для пароля длиной 100000000 символов: нужно 381 МиБ, "
              "доступно 1 МиБ.\n");
    EXPECT_EQ(source.calls, 0);
  }
}

TEST(RunCommandLine, OutputFailureExitsWithOne) {
  testing::SeededSource source(kSeed);
  FixedGauge gauge(std::numeric_limits<std::uint64_t>::max());
  std::ostringstream out, err;
  out.setstate(std::ios::badbit);
  const std::vector<const char*> arguments = {"k3yz-cli", "--sets", "7"};
  EXPECT_EQ(RunCommandLine(arguments, source, gauge, out, err), 1);
  EXPECT_EQ(err.str(), "k3yz-cli: не удалось записать вывод.\n");
}

TEST(RunCommandLine, LongPasswordsArePrintedWhole) {
  // Many slices each.
  CountingSource source;
  Outcome outcome = RunCli(
      {"--sets", "1,2,3,4,5,6,7,8", "--length", "200000", "--count", "3", "--quiet"}, source);
  EXPECT_EQ(outcome.status, 0);
  const std::vector<std::string> lines = TakeLines(outcome.out, 3);
  ASSERT_EQ(lines.size(), 3u);
  std::vector<std::u16string> passwords;
  for (const std::string& line : lines) {
    passwords.push_back(Utf8ToUtf16(line));
  }
  ExpectDrawnFrom(passwords, AlphabetOf({1, 2, 3, 4, 5, 6, 7, 8}), 200000);
  EXPECT_NE(passwords[0], passwords[1]);
  EXPECT_EQ(outcome.out, "");
}

// ---------------------------------------------------------------------------------------------
// The report alone.

TEST(WriteTextReport, BitsTakeTheFieldsSeparator) {
  StrengthReport report;
  report.probability_text = u"1E-7";
  report.bound_text = u"9,504E15";
  report.draw = {10, 10, {2, 11}, 3.27761, 2.45943};
  report.verdict = {false, -1.5, std::nullopt};
  std::ostringstream out;
  WriteTextReport(out, report, u',');
  const std::string text = out.str();
  EXPECT_NE(text.find("S = V × T / P: 9,504E15\n"), std::string::npos);
  EXPECT_NE(text.find("Энтропия Шеннона: 3,2776 бит на символ\n"), std::string::npos);
  EXPECT_NE(text.find("Запас: -1,5000 бит\n"), std::string::npos);
  EXPECT_NE(text.find("Наименьшая длина, выдерживающая S: нет (p_max = 1)\n"), std::string::npos);
}

}  // namespace
}  // namespace k3yz
