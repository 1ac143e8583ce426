/*
 * Checks how a command line becomes options, and what the user reads when it cannot. The first
 * tests call ParseCommandLine through Parse and look at its result: the action, the options and
 * the error, if there is one. The later ones run the program through RunCli and compare the exit
 * status, standard output and standard error in full, so a change in the wording of a fault, in
 * the escaping of an echoed argument or in the pointer to the help fails them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "core/set_table.h"
#include "tests/cli_test_support.h"

namespace k3yz {
namespace {

using testing::BadRun;
using testing::CountingSource;
using testing::kTryHelp;
using testing::Outcome;
using testing::RunCli;

// Puts the program name first, as in argv, so the cases list only what follows it. The vector is
// taken by value because the name is inserted into it.
ParsedCommandLine Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "k3yz-cli");
  return ParseCommandLine(arguments);
}

// A table with the listed sets true and the others left at their default. Order and repeats in
// `chosen` make no difference, so it can state what a list such as 8,1,8 must come to.
SetTable<bool> Sets(std::initializer_list<int> chosen) {
  SetTable<bool> sets;
  for (const int set : chosen) {
    sets[set] = true;
  }
  return sets;
}

// Length, speed and lifetime are kept as text, hence the strings; the count is already a number.
// Sets 6 and 7 are the Latin letters in both cases and the digits.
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
  // Each expectation starts from default options and changes only what its case names, so the
  // comparisons below also catch an argument that altered some other field.
  const auto with = [](auto change) {
    CliOptions options;
    change(options);
    return options;
  };
  const Case cases[] = {
      {"short, value apart", {"-l", "16", "-n", "3", "-s", "8,1,8"}, with([](CliOptions& o) {
         // The list 8,1,8 is out of order and names set 8 twice; the result is just sets 1 and 8.
         o.length = "16", o.count = 3, o.sets = Sets({1, 8});
       })},
      {"short, value attached", {"-l16", "-n3", "-s7"}, with([](CliOptions& o) {
         o.length = "16", o.count = 3, o.sets = Sets({7});
       })},
      {"flags together, the last taking a value", {"-jBrcn2"}, with([](CliOptions& o) {
         // The group is read letter by letter: j, B, r and c are flags, then n takes the rest of
         // the argument, 2, as its value.
         o.json = o.exclude_similar = o.report = o.check = true, o.count = 2;
       })},
      {"long with = and apart",
       {"--length=-5", "--speed", "-7", "--lifetime", " $FF", "--sets=3", "--count=4"},
       with([](CliOptions& o) {
         // The blank before $FF and the minus signs stay in the text: reading the options does not
         // interpret these three fields.
         o.length = "-5", o.speed = "-7", o.lifetime = " $FF", o.sets = Sets({3}), o.count = 4;
       })},
      {"long flags",
       {"--exclude-similar", "--report", "--check", "--json"},
       with([](CliOptions& o) { o.exclude_similar = o.report = o.check = o.json = true; })},
      {"unambiguous prefixes",
       {"--len", "3", "--sp=1", "--li", "2", "--se", "5", "--co", "6", "--ch", "--j", "--r", "--e"},
       with([](CliOptions& o) {
         // Each prefix fits one name only. Shorter ones would not do: --l fits length and
         // lifetime, --s speed and sets, --c count and check.
         o.length = "3", o.speed = "1", o.lifetime = "2", o.sets = Sets({5}), o.count = 6;
         o.check = o.json = o.report = o.exclude_similar = true;
       })},
      {"a value may begin with a dash", {"-l", "-3", "--speed", "--"}, with([](CliOptions& o) {
         // An option that needs a value takes the next argument whatever it looks like, so this --
         // is the speed and does not end the options.
         o.length = "-3", o.speed = "--";
       })},
      {"the later one wins; --quiet undoes --report",
       {"-l", "5", "--length=6", "-r", "--quiet", "-q"},
       with([](CliOptions& o) { o.length = "6"; })},
      {"-- ends the options", {"-s7", "--"}, with([](CliOptions& o) { o.sets = Sets({7}); })},
      {"an empty list chooses no set", {"--sets", "7", "--sets="}, with([](CliOptions& o) {
         // The second list replaces the first instead of adding to it, and an empty one is
         // accepted.
         o.sets = SetTable<bool>{};
       })},
      {"an empty length stays a text", {"-l", ""}, with([](CliOptions& o) { o.length = ""; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedCommandLine parsed = Parse(c.arguments);
    // The message is streamed only when the assertion fails, so the error is dereferenced only
    // when there is one.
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

// Arguments are read from left to right, and the first help, version or fault settles the outcome.
// In -Vh the V is met before the h; in -jh the j is a plain flag, so reading goes on to the h.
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
  for (const OptionForm& option : OptionForms()) {
    names.emplace_back(option.long_name);
    if (option.short_name != '\0') {
      shorts += option.short_name;
    }
  }
  // The order matters too: an ambiguous prefix is reported with its candidates in this order, as
  // in (--count, --check).
  EXPECT_EQ(names, (std::vector<std::string>{"length", "speed", "lifetime", "sets",
                                             "exclude-similar", "count", "report", "check", "json",
                                             "quiet", "help", "version"}));
  // Ten letters for twelve names: speed and lifetime have no short form.
  EXPECT_EQ(shorts, "lsBnrcjqhV");
}

// Usage faults, and what they echo.

TEST(RunCommandLine, UsageFaultsNameTheFaultAndPointToTheHelp) {
  // An option recognised from a prefix is reported by its full name, --li as --lifetime. An
  // unknown one is echoed without its value, unless the name is empty as in --=5, and a bad letter
  // in a group is echoed alone, so -jrx gives -x. Set numbers are single digits, which makes 12 a
  // fault and not sets 1 and 2. The last count is 2^63, one more than a signed 64-bit integer
  // holds.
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
    // A usage fault must end the run before the source is asked for anything.
    EXPECT_EQ(source.calls, 0);
  }
}

TEST(RunCommandLine, HostileArgumentsAreEchoedEscapedAndCut) {
  // The cases hold bare pointers into these strings, so the strings must stay alive and unchanged
  // until the loop is done. 64 characters are the most that is echoed whole; the 65th brings the
  // cut and the ellipsis.
  const std::string a64(64, 'A');
  const std::string a65 = a64 + "B";
  const std::string huge(131072, 'A');
  // Three two-byte letters and 61 of the x's make 64 characters in 67 bytes. A cut by bytes would
  // keep only 58 x's.
  const std::string cyrillic = "жжж" + std::string(200, 'x');
  std::string escapes;
  for (int i = 0; i < 100; ++i) {
    escapes += '\x1B';
  }
  // Of the 100 escape characters 64 are kept, and each is written as four characters, 256 in all.
  // Cutting after the escaping would leave only 16 of them.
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
    // Standard error is compared as a whole, so a raw control character or a forged extra line
    // fails the case.
    EXPECT_EQ(outcome.err, c.line + "\n" + kTryHelp);
  }
}

}  // namespace
}  // namespace k3yz
