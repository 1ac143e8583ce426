#pragma once

#include <span>
#include <string>

namespace k3yz {

// What --help prints, in the user's language.
std::string HelpText();
// What --version prints.
std::string VersionText();

// The parts of the help that the manual page shows too, as written (marked for Tr).

// What the program does, a paragraph of lines.
extern const char* const kPurposeText;
// How L, V and T are written.
extern const char* const kNumberSyntaxText;

// The eight sets as the help names them: "а..я" and so on.
struct SetLabel {
  int set;
  const char* label;
};
std::span<const SetLabel> SetLabels();

// The exit statuses.
struct ExitStatusForm {
  int status;
  const char* meaning;
};
std::span<const ExitStatusForm> ExitStatuses();

}  // namespace k3yz
