#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "cli/file_channel.h"
#include "cli/standard_streams.h"
#include "cli/utf16_channel.h"

namespace k3yz {
namespace {

// The console behind `which`, or nullptr for a pipe or a file: a console, unlike them, answers
// GetConsoleMode.
HANDLE Console(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return nullptr;
  }
  return handle;
}

// Writes all of `text` to the console, in slices that every version of the console takes.
bool WriteToConsole(HANDLE console, std::u16string_view text) {
  constexpr std::size_t kSlice = 8192;
  while (!text.empty()) {
    const auto count = static_cast<DWORD>(std::min(text.size(), kSlice));
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), count, &written, nullptr) || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

// A console's channel, else the C stream's in binary mode (no "\r" before "\n").
std::unique_ptr<OutputChannel> Channel(DWORD which, std::FILE* file) {
  if (const HANDLE console = Console(which)) {
    return std::make_unique<Utf16Channel>(
        [console](std::u16string_view text) { return WriteToConsole(console, text); });
  }
  _setmode(_fileno(file), _O_BINARY);
  return std::make_unique<FileChannel>(file);
}

}  // namespace

StandardStreams::StandardStreams()
    : out_(Channel(STD_OUTPUT_HANDLE, stdout)), err_(Channel(STD_ERROR_HANDLE, stderr)) {}

StandardStreams::~StandardStreams() = default;

}  // namespace k3yz
