/*
 * Builds the help and version texts as whole strings, leaving the printing to the caller. The
 * constant texts are stored untranslated and go through Tr each time HelpText runs. Options and
 * exit statuses share AppendColumn, which lines up their descriptions by counting characters, not
 * bytes.
 */
#include "cli/help.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/options.h"
#include "cli/translation.h"

#ifndef K3YZ_VERSION
#error "K3YZ_VERSION is set by the build"
#endif

namespace k3yz {

const char* const kPurposeText =
    N_("Draws passwords as the qu1x k3yz window does, and says whether a password\n"
       "meets S = V × T / P: an attacker who tries V passwords a unit of time for\n"
       "T units finds it with probability at most P = 1E-7.");

const char* const kNumberSyntaxText =
    N_("L, V and T are written as in the window's fields: a decimal integer with an\n"
       "optional sign, or a hexadecimal one after $, x, X, 0x or 0X.");

namespace {

// Printed as they stand, without Tr, in the order listed here.
constexpr std::array<SetLabel, 8> kSetLabels = {{
    {1, "а..я"},
    {2, "А..Я"},
    {3, "а..Я"},
    {4, "a..z"},
    {5, "A..Z"},
    {6, "a..Z"},
    {7, "0..9"},
    {8, "!..{"},
}};

constexpr std::array<ExitStatusForm, 4> kExitStatuses = {{
    {0, N_("done")},
    {1, N_("the random source, memory or the output failed")},
    {2, N_("bad options or values (no password is printed)")},
    {3, N_("with --check: the password does not meet S")},
}};

// Where the descriptions of the options begin.
constexpr std::size_t kHelpColumn = 27;

// Characters in UTF-8 `text`: every byte but the continuation bytes begins one.
std::size_t Characters(std::string_view text) {
  // A continuation byte has the form 10xxxxxx; "а..я" is six bytes but counts as four characters.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Appends `lines` ('\n' between them), the first after `head` padded to `column` characters,
// the others indented to it.
void AppendColumn(std::string& text, std::string head, std::string_view lines, std::size_t column) {
  const std::size_t width = Characters(head);
  // At least two spaces must part head and description. With column 27, a head of 25 characters
  // shares the line; one of 26 gets a line of its own and the description starts below it.
  if (width + 2 > column) {
    text += head + '\n';
    head.assign(column, ' ');
  } else {
    head.append(column - width, ' ');
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = lines.find('\n', start);
    text += head;
    // On the last line `end` is npos, and substr cuts the oversized count down to what is left.
    text.append(lines.substr(start, end - start));
    text += '\n';
    if (end == std::string_view::npos) {
      break;
    }
    head.assign(column, ' ');
    start = end + 1;
  }
}

}  // namespace

std::span<const SetLabel> SetLabels() {
  return kSetLabels;
}

std::span<const ExitStatusForm> ExitStatuses() {
  return kExitStatuses;
}

std::string HelpText() {
  std::string text = Tr("Usage: k3yz-cli [OPTION]...");
  text += '\n';
  text += Tr(kPurposeText);
  text += "\n\n";
  for (const OptionForm& option : OptionForms()) {
    std::string head = "  ";
    // The four spaces are as wide as "-x, ", so long names line up whether or not there is a short
    // one.
    head += option.short_name != '\0' ? std::string("-") + option.short_name + ", " : "    ";
    head += std::string("--") + option.long_name;
    if (option.argument != nullptr) {
      head += std::string("=") + Tr(option.argument);
    }
    AppendColumn(text, head, Tr(option.help), kHelpColumn);
  }
  text += '\n';
  text += Tr(kNumberSyntaxText);
  text += "\n\n";
  text += Tr("Character sets, joined into the alphabet in the order of their numbers:");
  text += "\n ";
  // Entries begin and end with a space, which leaves two between neighbours; the pop_back after
  // the loop drops the last one.
  for (const SetLabel& set : kSetLabels) {
    text += ' ' + std::to_string(set.set) + ' ' + set.label + ' ';
  }
  text.pop_back();
  text += "\n\n";
  text += Tr("Exit status:");
  text += '\n';
  for (const ExitStatusForm& exit : kExitStatuses) {
    // "  0" is three characters wide, so three spaces follow it and the meaning starts at column
    // 6.
    AppendColumn(text, "  " + std::to_string(exit.status), Tr(exit.meaning), 6);
  }
  text += '\n';
  text += Tr("The report, the JSON keys and the look-alike characters: man k3yz-cli.");
  text += '\n';
  return text;
}

std::string VersionText() {
  // Adjacent literals are joined at compile time, so K3YZ_VERSION has to be defined as a quoted
  // string.
  return "k3yz-cli (qu1x k3yz) " K3YZ_VERSION "\n";
}

}  // namespace k3yz
