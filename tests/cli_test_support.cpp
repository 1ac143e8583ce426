/*
 * Runs the command line inside the test process and turns its output into values a test can
 * compare. A run goes through RunCommandLine with a fixed memory gauge and two string channels,
 * and comes back as an Outcome whose text the Take functions then consume from the front.
 * WindowPasswords starts from the same seed as the short RunCli, so both sides can be compared
 * password by password. Language state lives in environment variables shared by the whole process,
 * so it must be set before a run.
 */
#include "tests/cli_test_support.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>

#include "cli/run.h"
#include "cli/translation.h"
#include "cli/utf8.h"
#include "core/decimal_separator.h"
#include "core/password_drawing.h"
#include "tests/fixed_gauge.h"
#include "tests/locale_path_leak.h"

#ifndef K3YZ_TEST_LOCALES
#error "K3YZ_TEST_LOCALES (the folder holding ru_RU.UTF-8) is set by the build"
#endif
#ifndef K3YZ_TEST_CATALOGUE
#error "K3YZ_TEST_CATALOGUE (the built message catalogues) is set by the build"
#endif

namespace k3yz::testing {

std::string JsonOf(std::u16string_view text) {
  std::string out;
  AppendJsonEscaped(text, out);
  return out;
}

namespace {

// Windows's C library has _putenv_s, where an empty value removes the variable.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

void UnsetVariable(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

}  // namespace

void Language::Use(const char* locale) {
  SetVariable("LOCPATH", K3YZ_TEST_LOCALES);
  // LANGUAGE would outrank the locale in gettext's choice.
  UnsetVariable("LANGUAGE");
  // The variables must be in place before the two loads below, which pick the language and
  // separator from them.
  SetVariable("LC_ALL", locale);
  LoadTranslations(K3YZ_TEST_CATALOGUE);
  LoadDecimalSeparator();
}

std::vector<const char*> Locales() {
  if (kTranslated) {
    return {"C", kRussian};
  }
  return {"C"};
}

Outcome RunCli(std::vector<const char*> arguments, RandomSource& source, std::uint64_t memory) {
  // The program name takes the first slot, as in argv; the vector is a copy, so the caller's list
  // stays unchanged.
  arguments.insert(arguments.begin(), "k3yz-cli");
  FixedGauge gauge(memory);
  StringChannel out, err;
  const int status = RunCommandLine(arguments, source, gauge, out, err);
  return {status, out.text, err.text};
}

Outcome RunCli(std::vector<const char*> arguments) {
  SeededSource source(kSeed);
  return RunCli(std::move(arguments), source);
}

std::u16string Without(std::u16string alphabet, std::u16string_view left_out) {
  std::erase_if(alphabet, [&](char16_t c) { return left_out.find(c) != left_out.npos; });
  return alphabet;
}

std::vector<std::u16string> WindowPasswords(std::u16string_view alphabet, std::int32_t length,
                                            int count) {
  // One source serves all the passwords, so each draw continues the random stream where the
  // previous one stopped.
  SeededSource source(kSeed);
  std::vector<std::u16string> passwords(static_cast<std::size_t>(count));
  for (std::u16string& password : passwords) {
    SecretText drawn;
    DrawPassword(alphabet, length, drawn, source);
    // Copied out because `drawn` ends with this pass of the loop.
    password = drawn.view();
  }
  return passwords;
}

void ExpectDrawnFrom(const std::vector<std::u16string>& passwords, std::u16string_view alphabet,
                     std::size_t length) {
  // One flag for each char16_t value, so no character can index past the end.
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

std::vector<std::string> TakeLines(std::string& out, int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    const std::size_t end = out.find('\n');
    // An unfinished last line stays in `out`: "a\nb" with a count of 2 gives {"a"} and leaves "b".
    if (end == std::string::npos) {
      break;
    }
    lines.push_back(out.substr(0, end));
    out.erase(0, end + 1);
  }
  return lines;
}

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
  // What remains starts at the array's closing bracket: {"passwords":["a","b"]} leaves ]}.
  text.erase(0, i);
  return passwords;
}

const std::string kInputLine =
    "An incorrect value was entered for the number of characters in the password, or for the "
    "speed at which an attacker tries passwords.\n";
const std::string kAlphabetLine = "The password alphabet has not been set.\n";
const std::string kTryHelp = "Try 'k3yz-cli --help'.\n";

}  // namespace k3yz::testing
