/*
 * Runs the command line inside the test process and compares its standard output, error text and
 * exit status with exact expectations. A table of runs goes through one checker, which draws the
 * passwords the window would draw, puts them into the expected text and then compares. The later
 * tests pass their own random sources, memory gauge and output channels, so that they can count
 * calls, make a step fail or deny memory. Exit statuses follow one scheme: 0 for success, 1 for a
 * failing source or output, 2 for bad input or usage, 3 for an unmet --check. On Linux a last test
 * searches the process's own memory for password characters once a run is over.
 */
#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif
#include <string.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cli/file_channel.h"
#include "cli/help.h"
#include "cli/run.h"
#include "cli/utf8.h"
#include "core/generate_command.h"
#include "core/password_drawing.h"
#include "core/two_word_draw.h"
#include "tests/cli_test_support.h"
#include "tests/fixed_gauge.h"
#include "tests/seeded_source.h"

namespace k3yz {
namespace {

using testing::AlphabetOf;
using testing::BadRun;
using testing::CountingSource;
using testing::ExpectDrawnFrom;
using testing::FixedGauge;
using testing::JsonOf;
using testing::kAlphabetLine;
using testing::kInputLine;
using testing::kRussian;
using testing::kSeed;
using testing::kTranslated;
using testing::kTryHelp;
using testing::Language;
using testing::LargestWordSource;
using testing::Locales;
using testing::Outcome;
using testing::RunCli;
using testing::StringChannel;
using testing::TakeJsonPasswords;
using testing::TakeLines;
using testing::Utf8Bmp;
using testing::WindowPasswords;
using testing::Without;

// Set 7 has ten characters, yet p_max is 2/11: one digit comes up twice as often as each of the
// other nine. So the min-entropy is log2(11/2) = 2.4594 and the Shannon entropy log2(11) - 2/11 =
// 3.2776. S is 11 × 8640 / 1E-7 = 950400000000, about 39.79 bits; ten characters give 24.594 bits,
// hence the margin of -15.1954, and 39.79 / 2.4594 = 16.18 rounds up to the shortest length of 17.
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

// The window's texts, as the command line prints them under a Russian locale.
const std::string kRussianInputLine = Utf8Bmp(kInputMessage) + "\n";
const std::string kRussianAlphabetLine = Utf8Bmp(kAlphabetMessage) + "\n";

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
  // Shown as the trace of a failure, which is what tells one row of the table from another.
  const char* name;
  // A locale other than "C" needs the translations; without them the row is skipped.
  const char* locale;
  std::vector<const char*> arguments;
  // Listed by ascending set number even where the option gives another order, as in "--sets 7,1".
  // Empty in the rows that print no password.
  std::u16string alphabet;
  // May be negative: a length of -5 is passed on as it is and must give an empty password.
  std::int32_t length;
  // A leading '{' marks the output as JSON and so decides how the passwords are written into it.
  std::string out;
  std::string err;
  int status;
};

// Builds the whole expected output before the run, then compares the three results with EXPECT
// rather than ASSERT, so that a failing row shows its output, errors and status together.
void ExpectRun(const CommandLine& run) {
  SCOPED_TRACE(run.name);
  // A row that needs a translation passes without running when there is none, so a build without
  // translations says nothing about the Russian rows.
  if (!kTranslated && std::string_view(run.locale) != "C") {
    return;
  }
  // Has to live until the function returns: the run below must happen under this locale.
  const Language language(run.locale);
  CountingSource unused;
  const bool json = run.out.starts_with('{');
  // The number of passwords is read off the expected text, not off the -n option, so a row with
  // the wrong number of markers fails the comparison. Rows for bad input have no marker and give
  // 0.
  const int count = [&] {
    int n = 0;
    for (std::size_t at = run.out.find("<pw>"); at != std::string::npos;
         at = run.out.find("<pw>", at + 1)) {
      ++n;
    }
    return n;
  }();
  const std::vector<std::u16string> passwords = WindowPasswords(run.alphabet, run.length, count);
  // The clamp comes before the cast: -5 cast straight to size_t would turn into a huge length
  // instead of 0.
  ExpectDrawnFrom(passwords, run.alphabet, static_cast<std::size_t>(std::max(run.length, 0)));
  std::string expected = run.out;
  for (const std::u16string& password : passwords) {
    // The leftmost remaining marker is replaced each time, so the passwords land in the order they
    // were drawn. There must be no more passwords than markers: with none left, find returns npos
    // and replace throws.
    expected.replace(expected.find("<pw>"), 4, json ? JsonOf(password) : Utf8Bmp(password));
  }
  const Outcome outcome = RunCli(run.arguments);
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(outcome.err, run.err);
  EXPECT_EQ(outcome.status, run.status);
}

TEST(RunCommandLine, CommandLinesAndWhatTheyPrint) {
  // Most rows change one thing from the defaults. The two boundary rows belong together: with
  // p_max = 1/50 and length 7 there are 50^7 = 781250000000 guesses to cover, exactly S at speed
  // 78125 and lifetime 1, so equality counts as meeting S. At speed 78126 the verdict flips and
  // the shortest length becomes 8, though the margin still rounds to -0.0000; a verdict taken from
  // the printed margin would miss that.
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

// Whether `text` is `pattern` with a JSON number wherever the pattern has '#'; the numbers are
// collected in order.
bool MatchWithNumbers(const std::string& text, std::string_view pattern,
                      std::vector<double>& numbers) {
  // Position in the text of the first character not yet matched. For the text `a":3.5,` and the
  // pattern `a":#,` it stands at 3 when '#' is reached, moves to 6 past the number, and ends at 7,
  // the size of the text.
  std::size_t at = 0;
  for (const char expected : pattern) {
    if (expected != '#') {
      // The size is tested first, so a text shorter than the pattern is a mismatch and not a read
      // past its end.
      if (at == text.size() || text[at++] != expected) {
        return false;
      }
      continue;
    }
    // Takes the longest stretch of characters a JSON number can have. A '#' therefore has to be
    // followed in the pattern by something that is not one of them, such as a comma.
    const std::size_t end = text.find_first_not_of("-+0123456789.eE", at);
    // Either there is no number here or the text ends inside it, and a number that ends the text
    // is refused too. Numbers collected before a failure stay in the vector.
    if (end == at || end == std::string::npos) {
      return false;
    }
    // stod reads the decimal separator of the current C locale, so the matching has to be done
    // where that is a full stop; under a decimal comma "3.27" would be read as 3.
    numbers.push_back(std::stod(text.substr(at, end - at)));
    at = end;
  }
  // Text left over after the pattern is a mismatch, so nothing can follow the closing braces
  // unnoticed.
  return at == text.size();
}

// The bits are checked against the formulas instead of fixed digits. Sets 7 and 8 have 41
// characters, and p_max = 1/21 = 2/42 means that one of them has two chances in 42 and each of the
// other 40 has one. Speed "$10" is hexadecimal for 16, so S = 16 × 8640 × 10^7 = 1382400000000.
TEST(RunCommandLine, JsonEscapesThePasswordsAndItsBitsAreTheFormulas) {
  // Set 8 holds the quotation mark and the reverse solidus.
  Outcome outcome =
      RunCli({"--json", "--sets", "8,7", "--length", "60", "--count", "5", "--speed", "$10"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  const std::vector<std::u16string> expected = WindowPasswords(AlphabetOf({7, 8}), 60, 5);
  // Removes the passwords from the output as it reads them; what remains starts at the bracket
  // that closes the array, where the pattern below begins.
  const std::vector<std::string> passwords = TakeJsonPasswords(outcome.out);
  // Must stop the test on a mismatch, as the loop indexes both vectors with the same i.
  ASSERT_EQ(passwords.size(), expected.size());
  // Keeps the test from passing for nothing: at least one drawn password must hold a quotation
  // mark or a reverse solidus, or the escaping was not tried. A change of seed or length can trip
  // this without any fault in the escaping.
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
  // Three '#' in the pattern give three numbers, in the order Shannon entropy, min-entropy,
  // margin.
  ASSERT_EQ(numbers.size(), 3u);
  // Forty characters at 1/42 and one at 2/42: the doubled one costs one bit less, 2/42 of the
  // time, hence log2(42) - 2/42.
  EXPECT_NEAR(numbers[0], std::log2(42.0) - 2.0 / 42, 1e-12);
  EXPECT_NEAR(numbers[1], std::log2(21.0), 1e-12);
  // The margin is length × min-entropy - log2(S), about 263.5 - 40.3 = 223.2 bits. Its tolerance
  // is wider than the others, as an error in the min-entropy is multiplied by 60 here.
  EXPECT_NEAR(numbers[2], 60 * std::log2(21.0) - std::log2(138240e7), 1e-9);
}

// Covers refusals at the edges of what is accepted: 2147483648 is one above the largest length,
// and the trailing space of "1 " is refused although the table above accepts a leading one in "
// 0x1C". The last rows show that an empty set list is reported whatever the length, be it 0 or the
// largest.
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
    // A new source for each row, so that its count of calls starts from zero.
    CountingSource source;
    const Outcome outcome = RunCli(run.arguments, source);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, run.err);
    // The exit status alone would not show this: a run could draw first and then report the bad
    // input.
    EXPECT_EQ(source.calls, 0) << "a password was drawn";
  }
}

TEST(RunCommandLine, BadInputWithALongLengthAsksNoMemory) {
  // The window would refuse this length for want of memory; bad input comes first here.
  CountingSource source;
  // The same longest length would be valid by itself; the bad speed is what must be reported, with
  // status 2 and not 1.
  const Outcome outcome = RunCli({"--speed", "x", "--length", "2147483647"}, source, 0);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, kInputLine);
}

TEST(RunCommandLine, HelpAndVersionGoToStandardOutput) {
  // The unknown option after --help must not matter: help wins and the run succeeds.
  const Outcome help = RunCli({"--help", "--bogus"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, HelpText());
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(RunCli({"-h"}).out, HelpText());
  const Outcome version = RunCli({"-V"});
  EXPECT_EQ(version.status, 0);
  // Just the fixed beginning is compared, so a new version number does not break the test.
  EXPECT_TRUE(version.out.starts_with("k3yz-cli (qu1x k3yz) ")) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST(RunCommandLine, FailuresThatAreNotBadInputExitWithOne) {
  {
    SCOPED_TRACE("random source fails at once");
    // The argument is the number of the call that fails, here the very first, so no password can
    // have been drawn.
    CountingSource source(1);
    const Outcome outcome = RunCli({"--sets", "7"}, source);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // The source's own message is printed as it stands, without the "k3yz-cli: " that starts the
    // program's other errors.
    EXPECT_EQ(outcome.err, "Источник отказал.\n");
  }
  {
    SCOPED_TRACE("random source fails at its second block");
    // The passwords share blocks of 8192 words; 111 digits take three accepted pairs. Those
    // drawn whole from the first block are printed, the one that needs the second is not.
    CountingSource source(2);
    // 2000 passwords of three pairs take at least 12000 words, more than the 8192 of one block, so
    // the run must come to its second block and meet the failure there.
    Outcome outcome = RunCli({"--sets", "7", "--length", "111", "--count", "2000"}, source);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "Источник отказал.\n");
    EXPECT_EQ(source.calls, 2);
    // In bytes: 8192 words of 8 bytes each.
    EXPECT_EQ(source.largest, 65536u);
    // Replays the first block to work out how many passwords it holds. The seed must be the one
    // the counting source uses, or the words would differ and the numbers below would mean
    // nothing.
    testing::SeededSource words(7);
    std::vector<std::uint64_t> block(8192);
    words.Fill(block);
    // Eleven equal chances for the ten digits, the denominator of p_max = 2/11.
    const TwoWordDraw<std::uint64_t> draw(11);
    std::size_t accepted = 0;
    // Words are used in pairs, so the block offers 4096 draws; a rejected pair is lost and its
    // password goes on with the next one.
    for (std::size_t i = 0; i < block.size(); i += 2) {
      accepted += draw.Accepts(block[i], block[i + 1]) ? 1u : 0u;
    }
    // A precondition of the test, not a property of the program. If the accepted pairs divided
    // evenly by three, no password would be cut short by the failure, and the checks below would
    // prove less.
    ASSERT_NE(accepted % 3, 0u) << "the first block ends between two passwords";
    const std::vector<std::string> lines = TakeLines(outcome.out, 2000);
    // The division rounds down: one or two pairs left at the end of the block belong to the
    // password that was never finished.
    EXPECT_EQ(lines.size(), accepted / 3);
    // TakeLines has removed the complete lines, so any digit still here would come from the
    // unfinished password.
    EXPECT_EQ(outcome.out, "") << "nothing of the password cut short";
    // Declared outside the loop because the passwords are successive draws from one stream: each
    // has to start where the one before it stopped.
    testing::SeededSource seeded(7);
    for (const std::string& line : lines) {
      SecretText password;
      DrawPassword(AlphabetOf({7}), 111, password, seeded);
      // Stops at the first difference, since the lines after it would be compared with a stream
      // that may be out of step.
      ASSERT_EQ(line, Utf8Bmp(password.view()));
    }
  }
}

TEST(RunCommandLine, TheMemoryARunNeedsDoesNotGrowWithTheLength) {
  // The passwords go out as they are drawn, a long one a slice at a time, so even with no
  // memory to spare a long one is drawn, and the gauge is not asked.
  CountingSource source;
  // Calls RunCommandLine directly, so that the gauge can be questioned afterwards. It reports no
  // memory, so a run that asked it and obeyed would refuse the length.
  FixedGauge gauge(0);
  StringChannel out, err;
  // The program's name has to be given here as the first argument.
  const std::vector<const char*> arguments = {"k3yz-cli", "--sets", "7", "--length", "10000000"};
  EXPECT_EQ(RunCommandLine(arguments, source, gauge, out, err), 0);
  // Ten million digits and the newline.
  EXPECT_EQ(out.text.size(), 10000001u);
  EXPECT_EQ(err.text, "");
  // Success alone would not prove that the gauge was left alone; the count does.
  EXPECT_EQ(gauge.asked, 0);
}

TEST(RunCommandLine, OutputFailureExitsWithOne) {
  // One case for each kind of output: passwords, the help and the version.
  const std::vector<const char*> cases[] = {{"--sets", "7"}, {"--help"}, {"--version"}};
  for (const char* locale : Locales()) {
    const Language language(locale);
    for (const auto& arguments : cases) {
      SCOPED_TRACE(std::string(arguments[0]) + " " + locale);
      // A new argument list, source, gauge and pair of channels for each case, so that nothing
      // carries over from the one before.
      std::vector<const char*> argv = {"k3yz-cli"};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      testing::SeededSource source(kSeed);
      FixedGauge gauge(std::numeric_limits<std::uint64_t>::max());
      StringChannel out, err;
      // Makes the writes to standard output fail while the error channel still works, so the
      // message can get through.
      out.fail = true;
      EXPECT_EQ(RunCommandLine(argv, source, gauge, out, err), 1);
      // The view compares the characters of the locale's name; two plain pointers would be
      // compared by address.
      EXPECT_EQ(err.text, std::string_view(locale) == kRussian
                              ? "k3yz-cli: не удалось записать вывод.\n"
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
  // Must stop the test on a mismatch, as passwords[0] and passwords[1] are read below.
  ASSERT_EQ(lines.size(), 3u);
  std::vector<std::u16string> passwords;
  for (const std::string& line : lines) {
    // The length counts characters, and those of the Cyrillic sets take two bytes in UTF-8, so the
    // lines are measured after going back to UTF-16.
    passwords.push_back(Utf8ToUtf16(line));
  }
  ExpectDrawnFrom(passwords, AlphabetOf({1, 2, 3, 4, 5, 6, 7, 8}), 200000);
  // Would catch a run that printed the same drawn text again in place of a new password.
  EXPECT_NE(passwords[0], passwords[1]);
  EXPECT_EQ(outcome.out, "");
}

// What the program leaves behind, as Linux's /proc shows it.
#ifdef __linux__

// Looks through the process's writable memory for a run of bytes, counted as they go by so that
// no copy of what is looked for is made, and with its buffers made up front so that looking
// disturbs no freed block of the heap. Memory is read through /proc/self/mem: freed blocks are
// read as the kernel sees them, not through a sanitizer's eyes; only pages the process holds
// (/proc/self/pagemap) are read, and regions above 1 GiB (a sanitizer's shadow) are skipped.
class MemoryProbe {
 public:
  MemoryProbe()
      : page_size_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
        maps_(1 << 22),
        page_(page_size_) {}

  // Whether `unit` (whose first byte occurs in it only there) stands `count` times in a row.
  bool HoldsRun(std::string_view unit, std::size_t count) {
    const int maps = open("/proc/self/maps", O_RDONLY);
    const int mem = open("/proc/self/mem", O_RDONLY);
    const int pagemap = open("/proc/self/pagemap", O_RDONLY);
    std::size_t length = 0;
    // One read may return just part of the list, so reading goes on until the end of the file, an
    // error or a full buffer. The test on length + 1 keeps a byte free for the terminator, and
    // `got` starts at 1 to let the first pass in.
    for (ssize_t got = 1; maps >= 0 && got > 0 && length + 1 < maps_.size();
         length += static_cast<std::size_t>(got)) {
      // An error's -1 becomes 0: it ends the loop and is not added to the length.
      got = std::max<ssize_t>(read(maps, maps_.data() + length, maps_.size() - 1 - length), 0);
    }
    // The scan below uses sscanf and strchr, which need a terminated string. If the list could not
    // be opened, this makes it empty and the scan is skipped.
    maps_[length] = '\0';
    const std::size_t wanted = unit.size() * count;
    bool found = false;
    for (const char* line = maps_.data(); !found && mem >= 0 && pagemap >= 0 && *line != '\0';) {
      unsigned long start = 0, end = 0;
      char permissions[5] = {};
      // A line that does not parse is passed over like a region that is not both readable and
      // writable.
      if (std::sscanf(line, "%lx-%lx %4s", &start, &end, permissions) == 3 &&
          permissions[0] == 'r' && permissions[1] == 'w' && end - start <= (1ul << 30)) {
        // Kept from page to page within a region, so that a run lying across a page boundary is
        // counted whole, but started afresh for each region.
        std::size_t run = 0;
        for (unsigned long at = start; !found && at < end; at += page_size_) {
          // A page never touched reads as zeros: only those the process holds are read.
          std::uint64_t entry = 0;
          // The page map has one 8-byte entry a page: with pages of 4096 bytes, address 0x7000 is
          // page 7 and its entry is at offset 56. The top two bits say that the page is in memory
          // or swapped out; with neither set there is nothing to read.
          if (pread(pagemap, &entry, sizeof entry,
                    static_cast<off_t>(at / page_size_ * sizeof entry)) !=
                  static_cast<ssize_t>(sizeof entry) ||
              (entry >> 62) == 0) {
            // A skipped page breaks the run; without this, bytes on either side of the gap would
            // count as neighbours.
            run = 0;
            continue;
          }
          if (pread(mem, page_.data(), page_size_, static_cast<off_t>(at)) !=
              static_cast<ssize_t>(page_size_)) {
            // Gives up the rest of this region and goes on with the next.
            break;
          }
          for (std::size_t i = 0; i < page_size_ && !found; ++i) {
            // The byte expected next is unit[run % size]. On a mismatch the run restarts at 1 if
            // this byte can begin a unit, otherwise at 0. For the unit '0', NUL the bytes '0',
            // '0', NUL give 1, 1, 2: the second '0' begins a new run. This is enough because the
            // unit's first byte does not recur inside it; otherwise a longer partial match could
            // be lost.
            run = page_[i] == unit[run % unit.size()] ? run + 1 : page_[i] == unit[0] ? 1 : 0;
            found = run >= wanted;
          }
        }
      }
      const char* next = std::strchr(line, '\n');
      line = next == nullptr ? line + std::strlen(line) : next + 1;
    }
    // The buffer still holds the last page read, possibly with the very run that was looked for,
    // and a later search would find that copy.
    std::fill(page_.begin(), page_.end(), '\0');
    for (const int file : {maps, mem, pagemap}) {
      if (file >= 0) {
        close(file);
      }
    }
    // A file that could not be opened would otherwise look like a search that found nothing, and
    // the test would pass without having looked.
    EXPECT_TRUE(maps >= 0 && mem >= 0 && pagemap >= 0) << "no /proc/self/maps, mem or pagemap";
    return found;
  }

  // 1024 characters "0" in a row, in UTF-8 or in UTF-16.
  bool HoldsZeros() { return HoldsRun("0", 1024) || HoldsRun(std::string_view("0\0", 2), 1024); }

 private:
  // Has to stay declared before page_: members are initialised in order of declaration, and page_
  // takes its size from this one.
  std::size_t page_size_;
  // Holds the list of the process's memory regions, up to 4 MiB with its terminator.
  std::vector<char> maps_;
  std::vector<char> page_;
};

TEST(RunCommandLine, NoBufferKeepsAPasswordOnceTheRunIsOver) {
  // Made before any password exists, so that its buffers do not take over a block the run has
  // freed and overwrite what it might have left there.
  MemoryProbe probe;
  // The probe finds what is there.
  {
    std::u16string zeros(5000, u'0');
    EXPECT_TRUE(probe.HoldsZeros());
    // Without this the freed block would keep its zeros, and the next check would find the test's
    // own text.
    WipeText(zeros);
  }
  // Must stop the test: zeros already present would make the last search say nothing about the
  // run.
  ASSERT_FALSE(probe.HoldsZeros()) << "zeros before the program ran";

  // Three passwords of "0" (set 7's last character) through every buffer the program has: the
  // scratch of drawn characters (12 slices of 8177 characters each, then the rest), the random
  // words, the output block, the C stream.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    // The inner scope ends the life of the channels, source and gauge before memory is searched,
    // but leaves the file open.
    FileChannel out(file);
    StringChannel err;
    LargestWordSource source;
    FixedGauge gauge(std::numeric_limits<std::uint64_t>::max());
    // 98304 = 12 × 8177 + 180, so the last slice is a short one and the scratch is left partly
    // overwritten.
    const std::vector<const char*> argv = {"k3yz-cli", "-s7", "-l", "98304", "-n", "3"};
    EXPECT_EQ(RunCommandLine(argv, source, gauge, out, err), 0);
  }
  // Each password is 98304 digits and a newline, 294915 bytes for the three. This shows that the
  // zeros really went through the buffers, without which the next check would be empty.
  EXPECT_EQ(std::ftell(file), 3 * 98305);
  // Comes before fclose, so that the stream's buffer is searched while the stream still owns it.
  EXPECT_FALSE(probe.HoldsZeros());
  std::fclose(file);
}
#endif

}  // namespace
}  // namespace k3yz
