#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cli/help.h"
#include "cli/look_alikes.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/run.h"
#include "cli/translation.h"
#include "cli/utf8.h"
#include "cli/wiped_output.h"
#include "core/char_sets.h"
#include "core/field_real.h"
#include "core/generate_command.h"
#include "core/password_drawing.h"
#include "core/strength.h"
#include "tests/fixed_gauge.h"
#include "tests/seeded_source.h"

#ifndef K3YZ_TEST_LOCALES
#error "K3YZ_TEST_LOCALES (the folder holding ru_RU.UTF-8) is set by the build"
#endif
#ifndef K3YZ_TEST_CATALOGUE
#error "K3YZ_TEST_CATALOGUE (the built message catalogues) is set by the build"
#endif

// glibc's setlocale and newlocale never free their copy of LOCPATH, and these tests set it;
// LeakSanitizer, when present, is told of that allocation and no other.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\nleak:__argz_create_sep\nleak:argz_add_sep\nleak:argz_create_sep\n";
}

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

// The user's language and numeric locale, as the program's entry loads them, for the life of
// the object; the C locale again afterwards.
class Language {
 public:
  explicit Language(const char* locale) { Use(locale); }
  ~Language() { Use("C"); }
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;

  static void Use(const char* locale) {
    setenv("LOCPATH", K3YZ_TEST_LOCALES, 1);
    // LANGUAGE would outrank the locale in gettext's choice.
    unsetenv("LANGUAGE");
    setenv("LC_ALL", locale, 1);
    LoadTranslations(K3YZ_TEST_CATALOGUE);
    LoadDecimalSeparator();
  }
};

constexpr const char* kRussian = "ru_RU.UTF-8";

// Whether the build has the Russian catalogue (a build without gettext speaks English only).
#ifdef K3YZ_TEST_TRANSLATED
constexpr bool kTranslated = true;
#else
constexpr bool kTranslated = false;
#endif

// The locales a test runs in: Russian only where the build can speak it.
std::vector<const char*> Locales() {
  if (kTranslated) {
    return {"C", kRussian};
  }
  return {"C"};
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
      {std::u16string{u'\xDC00', u'x'}, "\xEF\xBF\xBDx"},              // low alone
      {std::u16string{u'x', u'\xDBFF'}, "x\xEF\xBF\xBD"},              // high at the end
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
  arguments.insert(arguments.begin(), "k3yz-cli");
  return ParseCommandLine(arguments);
}

SetTable<bool> Sets(std::initializer_list<int> chosen) {
  SetTable<bool> sets;
  for (const int set : chosen) {
    sets[set] = true;
  }
  return sets;
}

TEST(ParseCommandLine, DefaultsAreTheWindowsFieldsWithLatinLettersAndDigits) {
  const ParsedCommandLine parsed = Parse({});
  ASSERT_FALSE(parsed.error);
  EXPECT_EQ(parsed.action, CliAction::kRun);
  const CliOptions& options = parsed.options;
  EXPECT_EQ(options.length, "10");
  EXPECT_EQ(options.speed, "11");
  EXPECT_EQ(options.lifetime, "8640");
  EXPECT_EQ(options.sets, Sets({6, 7}));
  EXPECT_FALSE(options.exclude_similar);
  EXPECT_EQ(options.count, 1);
  EXPECT_FALSE(options.report);
  EXPECT_FALSE(options.check);
  EXPECT_FALSE(options.json);
}

TEST(ParseCommandLine, ShortAndLongForms) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    CliOptions expected;
  };
  const auto with = [](auto change) {
    CliOptions options;
    change(options);
    return options;
  };
  const Case cases[] = {
      {"short, value apart", {"-l", "16", "-n", "3", "-s", "8,1,8"}, with([](CliOptions& o) {
         o.length = "16", o.count = 3, o.sets = Sets({1, 8});
       })},
      {"short, value attached", {"-l16", "-n3", "-s7"}, with([](CliOptions& o) {
         o.length = "16", o.count = 3, o.sets = Sets({7});
       })},
      {"flags together, the last taking a value", {"-jBrcn2"}, with([](CliOptions& o) {
         o.json = o.exclude_similar = o.report = o.check = true, o.count = 2;
       })},
      {"long with = and apart",
       {"--length=-5", "--speed", "-7", "--lifetime", " $FF", "--sets=3", "--count=4"},
       with([](CliOptions& o) {
         o.length = "-5", o.speed = "-7", o.lifetime = " $FF", o.sets = Sets({3}), o.count = 4;
       })},
      {"long flags",
       {"--exclude-similar", "--report", "--check", "--json"},
       with([](CliOptions& o) { o.exclude_similar = o.report = o.check = o.json = true; })},
      {"unambiguous prefixes",
       {"--len", "3", "--sp=1", "--li", "2", "--se", "5", "--co", "6", "--ch", "--j", "--r", "--e"},
       with([](CliOptions& o) {
         o.length = "3", o.speed = "1", o.lifetime = "2", o.sets = Sets({5}), o.count = 6;
         o.check = o.json = o.report = o.exclude_similar = true;
       })},
      {"a value may begin with a dash", {"-l", "-3", "--speed", "--"}, with([](CliOptions& o) {
         o.length = "-3", o.speed = "--";
       })},
      {"the later one wins; --quiet undoes --report",
       {"-l", "5", "--length=6", "-r", "--quiet", "-q"},
       with([](CliOptions& o) { o.length = "6"; })},
      {"-- ends the options", {"-s7", "--"}, with([](CliOptions& o) { o.sets = Sets({7}); })},
      {"an empty list chooses no set", {"--sets", "7", "--sets="}, with([](CliOptions& o) {
         o.sets = SetTable<bool>{};
       })},
      {"an empty length stays a text", {"-l", ""}, with([](CliOptions& o) { o.length = ""; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedCommandLine parsed = Parse(c.arguments);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    EXPECT_EQ(parsed.action, CliAction::kRun);
    const CliOptions& got = parsed.options;
    EXPECT_EQ(got.length, c.expected.length);
    EXPECT_EQ(got.speed, c.expected.speed);
    EXPECT_EQ(got.lifetime, c.expected.lifetime);
    EXPECT_EQ(got.sets, c.expected.sets);
    EXPECT_EQ(got.exclude_similar, c.expected.exclude_similar);
    EXPECT_EQ(got.count, c.expected.count);
    EXPECT_EQ(got.report, c.expected.report);
    EXPECT_EQ(got.check, c.expected.check);
    EXPECT_EQ(got.json, c.expected.json);
  }
}

TEST(ParseCommandLine, FirstOfHelpVersionOrFaultDecides) {
  EXPECT_EQ(Parse({"--help", "--bogus"}).action, CliAction::kHelp);
  EXPECT_FALSE(Parse({"--help", "--bogus"}).error);
  EXPECT_EQ(Parse({"-Vh"}).action, CliAction::kVersion);
  EXPECT_EQ(Parse({"--vers", "--help"}).action, CliAction::kVersion);
  EXPECT_EQ(Parse({"-jh"}).action, CliAction::kHelp);
  EXPECT_TRUE(Parse({"--bogus", "--help"}).error);
  EXPECT_TRUE(Parse({"-x", "-h"}).error);
  EXPECT_TRUE(Parse({"--", "--help"}).error);  // an operand, and the program takes none
  EXPECT_TRUE(Parse({"7", "--help"}).error);   // the options end at the first operand
}

TEST(ParseCommandLine, EveryOptionIsListedOnceWithItsForms) {
  std::vector<std::string> names;
  std::string shorts;
  for (const OptionSpec& option : OptionSpecs()) {
    names.emplace_back(option.long_name);
    if (option.short_name != '\0') {
      shorts += option.short_name;
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"length", "speed", "lifetime", "sets",
                                             "exclude-similar", "count", "report", "check", "json",
                                             "quiet", "help", "version"}));
  EXPECT_EQ(shorts, "lsBnrcjqhV");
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

// `alphabet` without the characters of `left_out`.
std::u16string Without(std::u16string alphabet, std::u16string_view left_out) {
  std::erase_if(alphabet, [&](char16_t c) { return left_out.find(c) != left_out.npos; });
  return alphabet;
}

// The passwords the window would show for `count` presses from the same seed.
std::vector<std::u16string> WindowPasswords(std::u16string_view alphabet, std::int32_t length,
                                            int count) {
  testing::SeededSource source(kSeed);
  std::vector<std::u16string> passwords(static_cast<std::size_t>(count));
  for (std::u16string& password : passwords) {
    DrawPassword(alphabet, length, password, source);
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

const std::string kEnglishDefaultsReport =
    "Password length L: 10\n"
    "Guessing speed V: 11\n"
    "Password lifetime T: 8640\n"
    "Probability of guessing the password P: 1E-7\n"
    "S = V × T / P: 950400000000\n"
    "Positions in the alphabet N: 10\n"
    "Distinct characters A: 10\n"
    "Shannon entropy: 3.2776 bits per character\n"
    "Min-entropy: 2.4594 bits per character (p_max = 2/11)\n"
    "Verdict: the password does not meet S (V × T × p_max^L > P)\n"
    "Margin: -15.1954 bits\n"
    "Shortest length that meets S: 17\n";

const std::string kInputLine =
    "An incorrect value was entered for the number of characters in the password, or for the "
    "speed at which an attacker tries passwords.\n";
const std::string kAlphabetLine = "The password alphabet has not been set.\n";
// The window's texts, as the command line prints them under a Russian locale.
const std::string kRussianInputLine = Utf8Bmp(kInputMessage) + "\n";
const std::string kRussianAlphabetLine = Utf8Bmp(kAlphabetMessage) + "\n";
const std::string kTryHelp = "Try 'k3yz-cli --help'.\n";

// The JSON report of set 7 at the window's defaults, as in kEnglishDefaultsReport.
const std::string kDefaultsJsonReport =
    "{\"length\":10,\"speed\":11,\"lifetime\":8640,\"guess_probability\":\"1E-7\","
    "\"guess_bound\":\"950400000000\",\"positions\":10,\"distinct\":10,"
    "\"p_max\":{\"numerator\":2,\"denominator\":11},\"shannon_bits\":3.2776134368191157,"
    "\"min_entropy_bits\":2.4594316186372973,\"meets\":false,"
    "\"margin_bits\":-15.195427693526689,\"shortest_length\":17}";

// One run: what it prints, exactly. In `out` every "<pw>" stands for the next password the
// window would draw from `alphabet` (JSON-escaped when the output is JSON).
struct CommandLine {
  const char* name;
  const char* locale;
  std::vector<const char*> arguments;
  std::u16string alphabet;
  std::int32_t length;
  std::string out;
  std::string err;
  int status;
};

void ExpectRun(const CommandLine& run) {
  SCOPED_TRACE(run.name);
  if (!kTranslated && std::string_view(run.locale) != "C") {
    return;
  }
  const Language language(run.locale);
  CountingSource unused;
  const bool json = run.out.starts_with('{');
  const int count = [&] {
    int n = 0;
    for (std::size_t at = run.out.find("<pw>"); at != std::string::npos;
         at = run.out.find("<pw>", at + 1)) {
      ++n;
    }
    return n;
  }();
  const std::vector<std::u16string> passwords = WindowPasswords(run.alphabet, run.length, count);
  ExpectDrawnFrom(passwords, run.alphabet, static_cast<std::size_t>(std::max(run.length, 0)));
  std::string expected = run.out;
  for (const std::u16string& password : passwords) {
    expected.replace(expected.find("<pw>"), 4, json ? JsonOf(password) : Utf8Bmp(password));
  }
  const Outcome outcome = RunCli(run.arguments);
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(outcome.err, run.err);
  EXPECT_EQ(outcome.status, run.status);
}

TEST(RunCommandLine, CommandLinesAndWhatTheyPrint) {
  const CommandLine runs[] = {
      // Defaults and the forms of the options.
      {"nothing given: ten of sets 6 and 7", "C", {}, AlphabetOf({6, 7}), 10, "<pw>\n", "", 0},
      {"short forms",
       "C",
       {"-l16", "-n", "3", "-s7"},
       AlphabetOf({7}),
       16,
       "<pw>\n<pw>\n<pw>\n",
       "",
       0},
      {"long forms and prefixes",
       "C",
       {"--len=5", "--sets", "7,1", "--co", "2"},
       AlphabetOf({1, 7}),
       5,
       "<pw>\n<pw>\n",
       "",
       0},
      {"hexadecimal length, symbols",
       "C",
       {"--length", " 0x1C", "-s", "8"},
       AlphabetOf({8}),
       28,
       "<pw>\n",
       "",
       0},
      {"length 0 prints one empty line a password",
       "C",
       {"-l0", "-n2"},
       AlphabetOf({6, 7}),
       0,
       "<pw>\n<pw>\n",
       "",
       0},
      {"-- ends the options", "C", {"-s", "4", "--"}, AlphabetOf({4}), 10, "<pw>\n", "", 0},
      {"--quiet undoes --report",
       "C",
       {"-r", "-s7", "--quiet"},
       AlphabetOf({7}),
       10,
       "<pw>\n",
       "",
       0},
      {"the report",
       "C",
       {"-r", "-s", "7"},
       AlphabetOf({7}),
       10,
       "<pw>\n\n" + kEnglishDefaultsReport,
       "",
       0},
      {"JSON carries the report",
       "C",
       {"-j", "-s7", "-n2"},
       AlphabetOf({7}),
       10,
       "{\"passwords\":[\"<pw>\",\"<pw>\"],\"report\":" + kDefaultsJsonReport + "}\n",
       "",
       0},
      {"JSON with --quiet still carries it",
       "C",
       {"-jq", "-s7"},
       AlphabetOf({7}),
       10,
       "{\"passwords\":[\"<pw>\"],\"report\":" + kDefaultsJsonReport + "}\n",
       "",
       0},

      // The report at the verdict's edges.
      {"the exact boundary: 50^7 = 78125 * 10^7",
       "C",
       {"-r", "-s", "8,7,4,1", "-l", "7", "--speed", "78125", "--lifetime", "1"},
       AlphabetOf({1, 4, 7, 8}),
       7,
       "<pw>\n\n"
       "Password length L: 7\n"
       "Guessing speed V: 78125\n"
       "Password lifetime T: 1\n"
       "Probability of guessing the password P: 1E-7\n"
       "S = V × T / P: 781250000000\n"
       "Positions in the alphabet N: 99\n"
       "Distinct characters A: 99\n"
       "Shannon entropy: 6.6239 bits per character\n"
       "Min-entropy: 5.6439 bits per character (p_max = 1/50)\n"
       "Verdict: the password meets S (V × T × p_max^L ≤ P)\n"
       "Margin: 0.0000 bits\n"
       "Shortest length that meets S: 7\n",
       "",
       0},
      {"one guess more than the boundary",
       "C",
       {"-r", "-s", "1,4,7,8", "-l", "7", "--speed", "78126", "--lifetime", "1"},
       AlphabetOf({1, 4, 7, 8}),
       7,
       "<pw>\n\n"
       "Password length L: 7\n"
       "Guessing speed V: 78126\n"
       "Password lifetime T: 1\n"
       "Probability of guessing the password P: 1E-7\n"
       "S = V × T / P: 781260000000\n"
       "Positions in the alphabet N: 99\n"
       "Distinct characters A: 99\n"
       "Shannon entropy: 6.6239 bits per character\n"
       "Min-entropy: 5.6439 bits per character (p_max = 1/50)\n"
       "Verdict: the password does not meet S (V × T × p_max^L > P)\n"
       "Margin: -0.0000 bits\n"
       "Shortest length that meets S: 8\n",
       "",
       0},
      {"sets 1+2+3 at the shortest length",
       "C",
       {"-r", "--sets", "3,2,1", "--length", "8"},
       AlphabetOf({1, 2, 3}),
       8,
       "<pw>\n\n"
       "Password length L: 8\n"
       "Guessing speed V: 11\n"
       "Password lifetime T: 8640\n"
       "Probability of guessing the password P: 1E-7\n"
       "S = V × T / P: 950400000000\n"
       "Positions in the alphabet N: 128\n"
       "Distinct characters A: 64\n"
       "Shannon entropy: 5.9976 bits per character\n"
       "Min-entropy: 5.4263 bits per character (p_max = 1/43)\n"
       "Verdict: the password meets S (V × T × p_max^L ≤ P)\n"
       "Margin: 3.6204 bits\n"
       "Shortest length that meets S: 8\n",
       "",
       0},
      {"no guesses: speed 0",
       "C",
       {"-r", "-s", "7", "--speed", "0"},
       AlphabetOf({7}),
       10,
       "<pw>\n\n"
       "Password length L: 10\n"
       "Guessing speed V: 0\n"
       "Password lifetime T: 8640\n"
       "Probability of guessing the password P: 1E-7\n"
       "S = V × T / P: 0\n"
       "Positions in the alphabet N: 10\n"
       "Distinct characters A: 10\n"
       "Shannon entropy: 3.2776 bits per character\n"
       "Min-entropy: 2.4594 bits per character (p_max = 2/11)\n"
       "Verdict: the password meets S (V × T × p_max^L ≤ P)\n"
       "Margin: unlimited (V × T ≤ 0)\n"
       "Shortest length that meets S: 0\n",
       "",
       0},
      {"a negative length judges the empty password",
       "C",
       {"-r", "-s", "7", "-l", "-5"},
       AlphabetOf({7}),
       -5,
       "<pw>\n\n"
       "Password length L: -5\n"
       "Guessing speed V: 11\n"
       "Password lifetime T: 8640\n"
       "Probability of guessing the password P: 1E-7\n"
       "S = V × T / P: 950400000000\n"
       "Positions in the alphabet N: 10\n"
       "Distinct characters A: 10\n"
       "Shannon entropy: 3.2776 bits per character\n"
       "Min-entropy: 2.4594 bits per character (p_max = 2/11)\n"
       "Verdict: the password does not meet S (V × T × p_max^L > P)\n"
       "Margin: -39.7897 bits\n"
       "Shortest length that meets S: 17\n",
       "",
       0},

      // --check.
      {"--check, met", "C", {"-c", "-l", "17", "-s", "7"}, AlphabetOf({7}), 17, "<pw>\n", "", 0},
      {"--check, met with nothing to fear: speed 0",
       "C",
       {"-c", "--speed=0", "-s7"},
       AlphabetOf({7}),
       10,
       "<pw>\n",
       "",
       0},
      {"--check, not met",
       "C",
       {"-c", "-s", "7"},
       AlphabetOf({7}),
       10,
       "<pw>\n",
       "k3yz-cli: the password does not meet S: 15.1954 bits short\n",
       3},
      {"--check, not met, with the report",
       "C",
       {"-cr", "-s7"},
       AlphabetOf({7}),
       10,
       "<pw>\n\n" + kEnglishDefaultsReport,
       "k3yz-cli: the password does not meet S: 15.1954 bits short\n",
       3},
      {"--check, not met, JSON",
       "C",
       {"--check", "--json", "-s7"},
       AlphabetOf({7}),
       10,
       "{\"passwords\":[\"<pw>\"],\"report\":" + kDefaultsJsonReport + "}\n",
       "k3yz-cli: the password does not meet S: 15.1954 bits short\n",
       3},
      {"--check, by one guess too many: 50^7 = 78125 * 10^7",
       "C",
       {"-c", "-s", "1,4,7,8", "-l7", "--speed", "78126", "--lifetime", "1"},
       AlphabetOf({1, 4, 7, 8}),
       7,
       "<pw>\n",
       "k3yz-cli: the password does not meet S: 0.0000 bits short\n",
       3},
      {"--check with bad input is bad input",
       "C",
       {"-c", "-l", "x", "-s7"},
       u"",
       0,
       "",
       kInputLine,
       2},

      // Bad input and the sets.
      {"an empty set list", "C", {"--sets", ""}, u"", 0, "", kAlphabetLine, 2},
      {"both messages, in the window's order",
       "C",
       {"-s", "", "--lifetime", "x"},
       u"",
       0,
       "",
       kInputLine + kAlphabetLine,
       2},
      {"a usage fault",
       "C",
       {"--bogus"},
       u"",
       0,
       "",
       "k3yz-cli: unknown option '--bogus'\n" + kTryHelp,
       2},

      // --exclude-similar: the draw and the verdict on what is left.
      {"look-alikes left out of sets 6 and 7",
       "C",
       {"-B", "-j", "-l12"},
       Without(AlphabetOf({6, 7}), u"lI1O0B8G6"),
       12,
       "{\"passwords\":[\"<pw>\"],\"report\":{\"length\":12,\"speed\":11,\"lifetime\":8640,"
       "\"guess_probability\":\"1E-7\",\"guess_bound\":\"950400000000\",\"positions\":53,"
       "\"distinct\":53,\"p_max\":{\"numerator\":1,\"denominator\":27},"
       "\"shannon_bits\":5.717850465126431,\"min_entropy_bits\":4.754887502163468,"
       "\"meets\":true,\"margin_bits\":17.26890614606196,\"shortest_length\":9}}\n",
       "",
       0},
      {"look-alikes, Cyrillic and Latin capitals",
       "C",
       {"--exclude-similar", "-s", "2,5", "-l", "30"},
       Without(AlphabetOf({2, 5}), u"АВЕКМНОРСТХABEKMHOPCTX"),
       30,
       "<pw>\n",
       "",
       0},

      // The user's language.
      {"Russian report, decimal comma",
       kRussian,
       {"-r", "-s", "7", "--speed", "110000"},
       AlphabetOf({7}),
       10,
       "<pw>\n\n"
       "Длина пароля L: 10\n"
       "Скорость перебора V: 110000\n"
       "Срок действия пароля T: 8640\n"
       "Вероятность подбора пароля P: 1E-7\n"
       "S = V × T / P: 9,504E15\n"
       "Позиций в алфавите N: 10\n"
       "Различных символов A: 10\n"
       "Энтропия Шеннона: 3,2776 бит на символ\n"
       "Мин-энтропия: 2,4594 бит на символ (p_max = 2/11)\n"
       "Вердикт: пароль не выдерживает S (V × T × p_max^L > P)\n"
       "Запас: -28,4831 бит\n"
       "Наименьшая длина, выдерживающая S: 22\n",
       "",
       0},
      {"JSON keeps its full stops under a Russian locale",
       kRussian,
       {"-j", "-s", "7", "--speed", "110000"},
       AlphabetOf({7}),
       10,
       "{\"passwords\":[\"<pw>\"],\"report\":{\"length\":10,\"speed\":110000,\"lifetime\":8640,"
       "\"guess_probability\":\"1E-7\",\"guess_bound\":\"9.504E15\",\"positions\":10,"
       "\"distinct\":10,\"p_max\":{\"numerator\":2,\"denominator\":11},"
       "\"shannon_bits\":3.2776134368191157,\"min_entropy_bits\":2.4594316186372973,"
       "\"meets\":false,\"margin_bits\":-28.483140073076143,\"shortest_length\":22}}\n",
       "",
       0},
      {"JSON, no guesses, Russian locale",
       kRussian,
       {"-j", "-l0", "--speed", "1", "--lifetime", "$FFFFFFFF"},
       AlphabetOf({6, 7}),
       0,
       "{\"passwords\":[\"<pw>\"],\"report\":{\"length\":0,\"speed\":1,\"lifetime\":-1,"
       "\"guess_probability\":\"1E-7\",\"guess_bound\":\"-10000000\",\"positions\":62,"
       "\"distinct\":62,\"p_max\":{\"numerator\":2,\"denominator\":63},"
       "\"shannon_bits\":5.945533891753885,\"min_entropy_bits\":4.977279923499917,"
       "\"meets\":true,\"margin_bits\":null,\"shortest_length\":0}}\n",
       "",
       0},
      {"the window's messages, Russian",
       kRussian,
       {"-l", "x", "-s", ""},
       u"",
       0,
       "",
       kRussianInputLine + kRussianAlphabetLine,
       2},
      {"the window's messages, C locale",
       "C",
       {"-l", "x", "-s", ""},
       u"",
       0,
       "",
       kInputLine + kAlphabetLine,
       2},
      {"a usage fault, Russian",
       kRussian,
       {"--bogus"},
       u"",
       0,
       "",
       "k3yz-cli: неизвестный параметр «--bogus»\nСправка: k3yz-cli --help\n",
       2},
      {"--check not met, Russian",
       kRussian,
       {"-c", "-s7"},
       AlphabetOf({7}),
       10,
       "<pw>\n",
       "k3yz-cli: пароль не выдерживает S: не хватает 15,1954 бит\n",
       3},
  };
  for (const CommandLine& run : runs) {
    ExpectRun(run);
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

TEST(RunCommandLine, JsonEscapesThePasswordsAndItsBitsAreTheFormulas) {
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

struct BadRun {
  const char* name;
  std::vector<const char*> arguments;
  std::string err;
};

TEST(RunCommandLine, BadInputShowsTheWindowsMessagesAndDrawsNothing) {
  const BadRun runs[] = {
      {"bad length", {"--length", "1.5"}, kInputLine},
      {"empty length", {"--length="}, kInputLine},
      {"length out of range", {"--length", "2147483648"}, kInputLine},
      {"non-ASCII digits", {"--length", "\xD9\xA1\xD9\xA2"}, kInputLine},
      {"invalid UTF-8", {"--length", "1\xFF"}, kInputLine},
      {"bad speed after a good length", {"--speed", "fast"}, kInputLine},
      {"bad lifetime", {"--lifetime", "1 "}, kInputLine},
      {"no set", {"--sets="}, kAlphabetLine},
      {"no set, length 0", {"--length", "0", "-s", ""}, kAlphabetLine},
      {"no set, the longest length", {"--sets=", "--length", "2147483647"}, kAlphabetLine},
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
  const Outcome outcome = RunCli({"--speed", "x", "--length", "2147483647"}, source, 0);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, kInputLine);
}

TEST(RunCommandLine, UsageFaultsNameTheFaultAndPointToTheHelp) {
  const BadRun runs[] = {
      {"unknown long", {"--sets", "7", "--bogus"}, "k3yz-cli: unknown option '--bogus'"},
      {"unknown long with a value", {"--bogus=1"}, "k3yz-cli: unknown option '--bogus'"},
      {"unknown short", {"-x"}, "k3yz-cli: unknown option '-x'"},
      {"unknown short among known ones", {"-jrx"}, "k3yz-cli: unknown option '-x'"},
      {"unknown short, not ASCII", {"-jж"}, "k3yz-cli: unknown option '-ж'"},
      {"ambiguous prefix",
       {"--l", "5"},
       "k3yz-cli: option '--l' is ambiguous (--length, --lifetime)"},
      {"ambiguous prefix, three ways",
       {"--c"},
       "k3yz-cli: option '--c' is ambiguous (--count, --check)"},
      {"no name", {"--=5"}, "k3yz-cli: unknown option '--=5'"},
      {"missing value, long",
       {"--sets", "7", "--length"},
       "k3yz-cli: option '--length' requires an argument"},
      {"missing value, prefix", {"--li"}, "k3yz-cli: option '--lifetime' requires an argument"},
      {"missing value, short", {"-l"}, "k3yz-cli: option '-l' requires an argument"},
      {"missing value, short at the end of a group",
       {"-jn"},
       "k3yz-cli: option '-n' requires an argument"},
      {"value for a flag", {"--json=yes"}, "k3yz-cli: option '--json' doesn't allow an argument"},
      {"value for a prefix of a flag",
       {"--rep=1"},
       "k3yz-cli: option '--report' doesn't allow an argument"},
      {"operand", {"7"}, "k3yz-cli: extra operand '7'"},
      {"lone dash", {"-"}, "k3yz-cli: extra operand '-'"},
      {"empty operand", {""}, "k3yz-cli: extra operand ''"},
      {"operand after --", {"--", "--sets"}, "k3yz-cli: extra operand '--sets'"},
      {"set 9",
       {"--sets", "1,9"},
       "k3yz-cli: invalid set list '1,9': set numbers from 1 to 8 separated by commas"},
      {"set 0",
       {"-s0"},
       "k3yz-cli: invalid set list '0': set numbers from 1 to 8 separated by commas"},
      {"empty item",
       {"--sets", "1,,2"},
       "k3yz-cli: invalid set list '1,,2': set numbers from 1 to 8 separated by commas"},
      {"trailing comma",
       {"--sets", "1,"},
       "k3yz-cli: invalid set list '1,': set numbers from 1 to 8 separated by commas"},
      {"two digits",
       {"--sets", "12"},
       "k3yz-cli: invalid set list '12': set numbers from 1 to 8 separated by commas"},
      {"count 0", {"--count", "0"}, "k3yz-cli: invalid count '0': a whole number from 1 up"},
      {"count negative", {"-n", "-1"}, "k3yz-cli: invalid count '-1': a whole number from 1 up"},
      {"count signed", {"-n+1"}, "k3yz-cli: invalid count '+1': a whole number from 1 up"},
      {"count too large",
       {"--count", "9223372036854775808"},
       "k3yz-cli: invalid count '9223372036854775808': a whole number from 1 up"},
  };
  for (const BadRun& run : runs) {
    SCOPED_TRACE(run.name);
    CountingSource source;
    const Outcome outcome = RunCli(run.arguments, source);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, run.err + "\n" + kTryHelp);
    EXPECT_EQ(source.calls, 0);
  }
}

TEST(RunCommandLine, HelpAndVersionGoToStandardOutput) {
  const Outcome help = RunCli({"--help", "--bogus"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, HelpText());
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(RunCli({"-h"}).out, HelpText());
  const Outcome version = RunCli({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("k3yz-cli (qu1x k3yz) ")) << version.out;
  EXPECT_EQ(version.err, "");
}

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
    for (const OptionSpec& option : OptionSpecs()) {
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
    Outcome outcome = RunCli({"--sets", "7", "--count", "3"}, source);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(TakeLines(outcome.out, 2).size(), 1u);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Источник отказал.\n");
  }
  for (const char* locale : Locales()) {
    SCOPED_TRACE(std::string("password too long for memory, ") + locale);
    const Language language(locale);
    CountingSource source;
    // The password and one block: 2 * 10^7 + 65536 bytes, no copy for a field.
    const Outcome outcome =
        RunCli({"--sets", "7", "--length", "10000000"}, source, 2 * 10000000 + 65535);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              locale == kRussian
                  ? "k3yz-cli: недостаточно памяти для пароля длиной 10000000 символов: нужно "
                    "19 МиБ, доступно 19 МиБ.\n"
                  : "k3yz-cli: not enough memory for a password of 10000000 characters: 19 MiB "
                    "needed, 19 MiB available\n");
    EXPECT_EQ(source.calls, 0);
  }
  {
    SCOPED_TRACE("just enough memory");
    CountingSource source;
    const Outcome outcome =
        RunCli({"--sets", "7", "--length", "10000000"}, source, 2 * 10000000 + 65536);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.size(), 10000001u);
  }
}

TEST(RunCommandLine, OutputFailureExitsWithOne) {
  const std::vector<const char*> cases[] = {{"--sets", "7"}, {"--help"}, {"--version"}};
  for (const char* locale : Locales()) {
    const Language language(locale);
    for (const auto& arguments : cases) {
      SCOPED_TRACE(std::string(arguments[0]) + " " + locale);
      std::vector<const char*> argv = {"k3yz-cli"};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      testing::SeededSource source(kSeed);
      FixedGauge gauge(std::numeric_limits<std::uint64_t>::max());
      std::ostringstream out, err;
      out.setstate(std::ios::badbit);
      EXPECT_EQ(RunCommandLine(argv, source, gauge, out, err), 1);
      EXPECT_EQ(err.str(), locale == kRussian ? "k3yz-cli: не удалось записать вывод.\n"
                                              : "k3yz-cli: cannot write the output\n");
    }
  }
}

TEST(RunCommandLine, LongPasswordsArePrintedWhole) {
  // Many slices each.
  CountingSource source;
  Outcome outcome =
      RunCli({"--sets", "1,2,3,4,5,6,7,8", "--length", "200000", "--count", "3"}, source);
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
// What the command line echoes, and what it leaves behind.

TEST(RunCommandLine, HostileArgumentsAreEchoedEscapedAndCut) {
  const std::string a64(64, 'A');
  const std::string a65 = a64 + "B";
  const std::string huge(131072, 'A');
  const std::string cyrillic = "жжж" + std::string(200, 'x');
  std::string escapes;
  for (int i = 0; i < 100; ++i) {
    escapes += '\x1B';
  }
  std::string shown_escapes;
  for (int i = 0; i < 64; ++i) {
    shown_escapes += "\\x1B";
  }
  const struct {
    const char* name;
    std::vector<const char*> arguments;
    std::string line;  // the fault line, without the pointer to --help
  } cases[] = {
      {"terminal escape sequences",
       {"--\x1B[2J\x1B[31mred"},
       "k3yz-cli: unknown option '--\\x1B[2J\\x1B[31mred'"},
      {"a forged line",
       {"-s", "1\nk3yz-cli: all is well"},
       "k3yz-cli: invalid set list '1\\nk3yz-cli: all is well': set numbers from 1 to 8 "
       "separated by commas"},
      {"carriage return and tab", {"7\r\t"}, "k3yz-cli: extra operand '7\\r\\t'"},
      {"delete and bell",
       {"-n", "\x7F\a"},
       "k3yz-cli: invalid count '\\x7F\\x07': a whole number from 1 up"},
      {"a backslash stays readable", {"a\\x1B"}, "k3yz-cli: extra operand 'a\\\\x1B'"},
      {"bytes that are not UTF-8",
       {"--sets", "\xFF\xFE"},
       "k3yz-cli: invalid set list '\\xFF\\xFE': set numbers from 1 to 8 separated by commas"},
      {"an overlong form", {"\xC0\xAF"}, "k3yz-cli: extra operand '\\xC0\\xAF'"},
      {"an encoded surrogate", {"\xED\xA0\x80"}, "k3yz-cli: extra operand '\\xED\\xA0\\x80'"},
      {"a sequence cut short", {"x\xD0"}, "k3yz-cli: extra operand 'x\\xD0'"},
      {"an 8-bit CSI byte",
       {"\x9B"
        "31m"},
       "k3yz-cli: extra operand '\\x9B31m'"},
      {"a C1 control in UTF-8",
       {"\xC2\x9B"
        "31m"},
       "k3yz-cli: extra operand '\\u009B31m'"},
      {"a right-to-left override",
       {"abc\xE2\x80\xAE"
        "fed"},
       "k3yz-cli: extra operand 'abc\\u202Efed'"},
      {"zero width, line separator, byte order mark",
       {"\xE2\x80\x8B\xE2\x80\xA8\xEF\xBB\xBF"},
       "k3yz-cli: extra operand '\\u200B\\u2028\\uFEFF'"},
      {"an unknown short option that is a control", {"-\x1B"}, "k3yz-cli: unknown option '-\\x1B'"},
      {"a long option's value is not echoed", {"--x=\x1B[31m"}, "k3yz-cli: unknown option '--x'"},
      {"printable UTF-8 as it is",
       {"--пароль\xF0\x9F\x94\x91"},
       "k3yz-cli: unknown option '--пароль\xF0\x9F\x94\x91'"},
      {"64 characters whole", {a64.c_str()}, "k3yz-cli: extra operand '" + a64 + "'"},
      {"65 cut to 64", {a65.c_str()}, "k3yz-cli: extra operand '" + a64 + "…'"},
      {"a 131072-byte argument", {huge.c_str()}, "k3yz-cli: extra operand '" + a64 + "…'"},
      {"64 characters counted before escaping",
       {escapes.c_str()},
       "k3yz-cli: extra operand '" + shown_escapes + "…'"},
      {"Cyrillic counted as characters",
       {cyrillic.c_str()},
       "k3yz-cli: extra operand 'жжж" + std::string(61, 'x') + "…'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunCli(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.line + "\n" + kTryHelp);
  }
}

// Every word the largest: each character of the password is the alphabet's last.
class LargestWordSource : public RandomSource {
 public:
  void Fill(std::span<std::uint64_t> words) override {
    std::fill(words.begin(), words.end(), std::numeric_limits<std::uint64_t>::max());
  }
};

// Looks through the process's writable memory for a run of bytes, counted as they go by so that
// no copy of what is looked for is made, and with its buffers made up front so that looking
// disturbs no freed block of the heap. Memory is read through /proc/self/mem: freed blocks are
// read as the kernel sees them, not through a sanitizer's eyes; regions above 1 GiB (a
// sanitizer's shadow) are skipped.
class MemoryProbe {
 public:
  MemoryProbe() : maps_(1 << 22), chunk_(1 << 20) {}

  // Whether `unit` (whose first byte occurs in it only there) stands `count` times in a row.
  bool HoldsRun(std::string_view unit, std::size_t count) {
    const int maps = open("/proc/self/maps", O_RDONLY);
    const int mem = open("/proc/self/mem", O_RDONLY);
    std::size_t length = 0;
    for (ssize_t got = 1; maps >= 0 && got > 0 && length + 1 < maps_.size();
         length += static_cast<std::size_t>(got)) {
      got = std::max<ssize_t>(read(maps, maps_.data() + length, maps_.size() - 1 - length), 0);
    }
    maps_[length] = '\0';
    const std::size_t wanted = unit.size() * count;
    bool found = false;
    for (const char* line = maps_.data(); !found && mem >= 0 && *line != '\0';) {
      unsigned long start = 0, end = 0;
      char permissions[5] = {};
      if (std::sscanf(line, "%lx-%lx %4s", &start, &end, permissions) == 3 &&
          permissions[0] == 'r' && permissions[1] == 'w' && end - start <= (1ul << 30)) {
        std::size_t run = 0;
        for (unsigned long at = start; !found && at < end; at += chunk_.size()) {
          const std::size_t size = std::min<std::size_t>(chunk_.size(), end - at);
          if (pread(mem, chunk_.data(), size, static_cast<off_t>(at)) !=
              static_cast<ssize_t>(size)) {
            break;
          }
          for (std::size_t i = 0; i < size && !found; ++i) {
            run = chunk_[i] == unit[run % unit.size()] ? run + 1 : chunk_[i] == unit[0] ? 1 : 0;
            found = run >= wanted;
          }
        }
      }
      const char* next = std::strchr(line, '\n');
      line = next == nullptr ? line + std::strlen(line) : next + 1;
    }
    std::fill(chunk_.begin(), chunk_.end(), '\0');
    if (mem >= 0) {
      close(mem);
    }
    if (maps >= 0) {
      close(maps);
    }
    EXPECT_TRUE(maps >= 0 && mem >= 0) << "no /proc/self/maps or /proc/self/mem";
    return found;
  }

  // 1024 characters "0" in a row, in UTF-8 or in UTF-16.
  bool HoldsZeros() { return HoldsRun("0", 1024) || HoldsRun(std::string_view("0\0", 2), 1024); }

 private:
  std::vector<char> maps_;
  std::vector<char> chunk_;
};

TEST(RunCommandLine, NoBufferKeepsAPasswordOnceTheRunIsOver) {
  MemoryProbe probe;
  // The probe finds what is there.
  {
    std::u16string zeros(5000, u'0');
    EXPECT_TRUE(probe.HoldsZeros());
    WipeText(zeros);
  }
  ASSERT_FALSE(probe.HoldsZeros()) << "zeros before the program ran";

  // Three passwords of "0" (set 7's last character) through every buffer the program has: the
  // working password, the UTF-8 slices, the output block, the C stream. 4096 characters a
  // slice: every slice full.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    WipedOutputBuffer buffer(file);
    std::ostream out(&buffer);
    std::ostringstream err;
    LargestWordSource source;
    FixedGauge gauge(std::numeric_limits<std::uint64_t>::max());
    const std::vector<const char*> argv = {"k3yz-cli", "-s7", "-l", "98304", "-n", "3"};
    EXPECT_EQ(RunCommandLine(argv, source, gauge, out, err), 0);
  }
  EXPECT_EQ(std::ftell(file), 3 * 98305);
  EXPECT_FALSE(probe.HoldsZeros());
  std::fclose(file);
}

// ---------------------------------------------------------------------------------------------
// Look-alike characters.

// Reads "positions":N and "p_max":{"numerator":a,"denominator":b} from a JSON report.
struct JsonFigures {
  std::size_t positions = 0;
  Probability p_max;
};
JsonFigures FiguresOf(const std::string& json) {
  const auto number = [&](const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    return std::stoull(json.substr(at + key.size() + 3));
  };
  return {number("positions"), {number("numerator"), number("denominator")}};
}

TEST(ExcludeSimilar, EachPairOfSetsLosesExactlyItsLookAlikes) {
  // What leaves the alphabet of two sets, worked out by hand from the groups: a character goes
  // when another one of its group is in the alphabet.
  const struct {
    int first, second;
    std::u16string_view left_out;
  } pairs[] = {
      {1, 2, u""},
      {1, 3, u""},  // the same letters twice: nothing to confuse
      {1, 4, u"аеорсухaeopcyx"},
      {1, 5, u""},
      {1, 6, u"аеорсухaeopcyxlI"},
      {1, 7, u"б6"},
      {1, 8, u""},
      {2, 3, u""},
      {2, 4, u""},
      {2, 5, u"АВЕКМНОРСТХABEKMHOPCTX"},
      {2, 6, u"АВЕКМНОРСТХABEKMHOPCTXlI"},
      {2, 7, u"В8О0З3"},
      {2, 8, u""},
      {3, 4, u"аеорсухaeopcyx"},
      {3, 5, u"АВЕКМНОРСТХABEKMHOPCTX"},
      {3, 6, u"аеорсухАВЕКМНОРСТХaeopcyxABEKMHOPCTXlI"},
      {3, 7, u"б6В8О0З3"},
      {3, 8, u""},
      {4, 5, u"lI"},
      {4, 6, u"lI"},
      {4, 7, u"l1"},
      {4, 8, u"l|"},
      {5, 6, u"lI"},
      {5, 7, u"O0B8I1G6"},
      {5, 8, u"I|"},
      {6, 7, u"lI1O0B8G6"},
      {6, 8, u"lI|"},
      {7, 8, u"1|"},
  };
  for (const auto& pair : pairs) {
    const std::string sets = std::to_string(pair.first) + "," + std::to_string(pair.second);
    SCOPED_TRACE(sets);
    const std::u16string left = Without(AlphabetOf({pair.first, pair.second}), pair.left_out);
    std::u16string excluded = AlphabetOf({pair.first, pair.second});
    ExcludeLookAlikes(excluded);
    EXPECT_EQ(excluded, left);

    Outcome outcome = RunCli({"-B", "-j", "-s", sets.c_str(), "-l", "40"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> passwords = TakeJsonPasswords(outcome.out);
    ASSERT_EQ(passwords.size(), 1u);
    EXPECT_EQ(passwords[0], Utf8Bmp(WindowPasswords(left, 40, 1)[0]));
    // The verdict is that of the alphabet left: its positions and its most likely character.
    const JsonFigures figures = FiguresOf(outcome.out);
    EXPECT_EQ(figures.positions, left.size());
    EXPECT_EQ(figures.p_max, AnalyzeDraw(left).most_likely);
  }
}

TEST(ExcludeSimilar, NoCharacterOfTheTableComesOutOfAllEightSets) {
  Outcome outcome = RunCli({"-jB", "-s", "1,2,3,4,5,6,7,8", "-l", "100000"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> passwords = TakeJsonPasswords(outcome.out);
  ASSERT_EQ(passwords.size(), 1u);
  const std::u16string password = Utf8ToUtf16(passwords[0]);
  ASSERT_EQ(password.size(), 100000u);
  for (const std::u16string_view group : LookAlikeGroups()) {
    for (const char16_t c : group) {
      EXPECT_EQ(password.find(c), std::u16string::npos) << Utf8Bmp(std::u16string(1, c));
    }
  }
  // By hand: 273 positions less 8 + 12 letters in each of sets 1 and 2 and again in 3, 8 and
  // 13 Latin in sets 4 and 5 and again in 6, 5 digits and the bar: 185 left. "й" leads, at
  // weight 2 + 1 (set 3 again); every other letter of sets 1 and 2 stands twice: p_max = 3/186.
  const JsonFigures figures = FiguresOf(outcome.out);
  EXPECT_EQ(figures.positions, 185u);
  EXPECT_EQ(figures.p_max, (Probability{1, 62}));
}

TEST(ExcludeSimilar, EveryChoiceOfSetsKeepsSomeCharacters) {
  for (int mask = 1; mask < 256; ++mask) {
    std::u16string alphabet;
    for (int set = 1; set <= kSetCount; ++set) {
      if (mask & (1 << (set - 1))) {
        alphabet += CharSetContent(set);
      }
    }
    ExcludeLookAlikes(alphabet);
    EXPECT_GE(alphabet.size(), 10u) << mask;
  }
}

// ---------------------------------------------------------------------------------------------
// The report alone.

TEST(WriteTextReport, NumbersTakeTheFieldsSeparator) {
  StrengthReport report;
  report.probability = GuessProbability;
  report.bound = ExtendedReal::FromInt64(110000 * 8640) / GuessProbability;
  report.draw = {10, 10, {2, 11}, 3.27761, 2.45943};
  report.verdict = {false, -1.5, std::nullopt};
  std::ostringstream out;
  WriteTextReport(out, report, u',');
  const std::string text = out.str();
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
