#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_channel.h"
#include "core/random_source.h"
#include "tests/alphabet_of.h"
#include "tests/random_doubles.h"
#include "tests/seeded_source.h"
#include "tests/utf8_bmp.h"

namespace k3yz::testing {

// The command line's tests' common ground: the program run in process, the passwords the window
// would draw, the user's language (with the random doubles and the tests' own UTF-8).

// `text` as the inside of a JSON string, by the program's own escaping.
std::string JsonOf(std::u16string_view text);

// The user's language and numeric locale, as the program's entry loads them, for the life of
// the object (LOCPATH pointing at the tests' own locales); the C locale again afterwards.
class Language {
 public:
  explicit Language(const char* locale) { Use(locale); }
  ~Language() { Use("C"); }
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;

  static void Use(const char* locale);
};

inline constexpr const char* kRussian = "ru_RU.UTF-8";

// Whether the build has the Russian catalogue (a build without gettext speaks English only).
#ifdef K3YZ_TEST_TRANSLATED
inline constexpr bool kTranslated = true;
#else
inline constexpr bool kTranslated = false;
#endif

// The locales a test runs in: Russian only where the build can speak it.
std::vector<const char*> Locales();

// Keeps what is written to it; refuses every write once told to fail.
class StringChannel : public OutputChannel {
 public:
  bool Write(std::string_view bytes) override {
    if (fail) {
      return false;
    }
    text.append(bytes);
    writes.push_back(bytes.size());
    return true;
  }
  std::string text;
  std::vector<std::size_t> writes;  // the size of every write taken
  bool fail = false;
};

// What a run printed and returned.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// A run that must fail: its name in the table, its arguments, the standard error it prints.
struct BadRun {
  const char* name;
  std::vector<const char*> arguments;
  std::string err;
};

// The program in process with `arguments` after its name, the gauge reporting `memory`.
Outcome RunCli(std::vector<const char*> arguments, RandomSource& source,
               std::uint64_t memory = std::numeric_limits<std::uint64_t>::max());

inline constexpr std::uint64_t kSeed = 20240517;

// The same, drawing from SeededSource(kSeed).
Outcome RunCli(std::vector<const char*> arguments);

// `alphabet` without the characters of `left_out`.
std::u16string Without(std::u16string alphabet, std::u16string_view left_out);
// The passwords the window would show for `count` presses from SeededSource(kSeed).
std::vector<std::u16string> WindowPasswords(std::u16string_view alphabet, std::int32_t length,
                                            int count);
// Every password has `length` characters, all from `alphabet`.
void ExpectDrawnFrom(const std::vector<std::u16string>& passwords, std::u16string_view alphabet,
                     std::size_t length);

// Splits off the first `count` lines of `out`.
std::vector<std::string> TakeLines(std::string& out, int count);
// Reads the JSON strings of a {"passwords":[...] array back into UTF-8; the rest stays in text.
std::vector<std::string> TakeJsonPasswords(std::string& text);

// The lines the program prints for the window's two messages and after a usage fault, in
// English.
extern const std::string kInputLine;
extern const std::string kAlphabetLine;
extern const std::string kTryHelp;

}  // namespace k3yz::testing
