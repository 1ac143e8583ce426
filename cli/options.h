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
  SetTable<bool> sets;  // set i chosen, i = 1..8
  std::int64_t count = 1;
  bool json = false;
  bool quiet = false;
};

enum class CliAction { kRun, kHelp, kVersion };

struct ParsedCommandLine {
  CliAction action = CliAction::kRun;
  CliOptions options;
  // Set when the command line is not usable: one line saying why, in Russian.
  std::optional<std::string> error;
};

// Reads the arguments that follow the program's name, GNU style: "--name value" or
// "--name=value", a name shortened to any unambiguous prefix, "--" ending the options. A later
// option overrides an earlier one. The first of --help, --version or a fault decides.
// --sets takes set numbers 1 to 8 separated by commas, in any order (an empty list chooses none);
// --count takes a decimal integer from 1 up. The program takes no operands.
ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments);

// The one-line summary printed after a usage fault.
extern const char* const kUsageLine;

}  // namespace k3yz
