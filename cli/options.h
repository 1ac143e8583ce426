#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/set_table.h"

namespace k3yz {

// What the command line asks for. The three numbers stay texts: the press reads them with the
// window's own field syntax, so a bad number is the window's input message, not a usage fault.
struct CliOptions {
  std::string length = "10";
  std::string speed = "11";
  std::string lifetime = "8640";
  SetTable<bool> sets = DefaultSets();  // set i chosen, i = 1..8
  bool exclude_similar = false;
  std::int64_t count = 1;
  bool report = false;  // the strength report after the passwords (JSON always carries it)
  bool check = false;   // exit status 3 when the password does not meet S
  bool json = false;

  // Latin letters of both cases and digits, sets 6 and 7.
  static SetTable<bool> DefaultSets();
};

enum class CliAction { kRun, kHelp, kVersion };

struct ParsedCommandLine {
  CliAction action = CliAction::kRun;
  CliOptions options;
  // Set when the command line is not usable: one line naming the fault, in the user's language.
  std::optional<std::string> error;
};

// Reads `argv` as main receives it (argv[0] the program's name) with getopt_long: short options
// alone, together ("-jn3") or with their value attached ("-l16"); long ones as "--name value" or
// "--name=value", shortened to any unambiguous prefix; "--" ends the options. A later option
// overrides an earlier one; --quiet undoes --report. The first of --help, --version or a fault
// decides. --sets takes set numbers 1 to 8 separated by commas, in any order (an empty list
// chooses none); --count a decimal integer from 1 up. The program takes no operands.
ParsedCommandLine ParseCommandLine(std::span<const char* const> argv);

// The options as --help and the manual page describe them, in the order they are listed.
struct OptionForm {
  char short_name;        // '\0' when there is none
  const char* long_name;  // without the dashes
  const char* argument;   // the value's placeholder, or nullptr for a flag (marked for Tr)
  const char* help;       // what it does, lines separated by '\n' (marked for Tr)
};
std::span<const OptionForm> OptionForms();

}  // namespace k3yz
