#pragma once

#include <span>
#include <string>
#include <vector>

namespace k3yz {

// The program's arguments in UTF-8, the program's name first: on Linux as main receives them;
// on Windows from the UTF-16 command line, since main's argv there is in the ANSI code page,
// which turns every character outside it into another.
class ProgramArguments {
 public:
  ProgramArguments(int argc, char* argv[]);

  std::span<const char* const> view() const { return pointers_; }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

}  // namespace k3yz
