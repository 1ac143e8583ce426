#include <windows.h>
// After windows.h, which shellapi.h needs.
#include <shellapi.h>

#include "cli/program_arguments.h"
#include "cli/utf8.h"

namespace k3yz {

ProgramArguments::ProgramArguments(int argc, char* argv[]) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    // Not expected; the ANSI arguments are still better than none.
    pointers_.assign(argv, argv + argc);
    return;
  }
  texts_.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    // wchar_t is a UTF-16 unit on Windows.
    AppendUtf8(reinterpret_cast<const char16_t*>(wide[i]), texts_[i]);
  }
  LocalFree(wide);
  for (const std::string& text : texts_) {
    pointers_.push_back(text.c_str());
  }
}

}  // namespace k3yz
