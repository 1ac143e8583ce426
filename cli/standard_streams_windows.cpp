#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "cli/standard_streams.h"

namespace k3yz {
namespace {

// A console, unlike a pipe or a file, answers GetConsoleMode.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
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

// The console's writer for `handle`, or, for a pipe or a file, binary mode on `descriptor`
// (no "\r" before "\n") and nothing.
std::unique_ptr<Utf16StreamBuffer> ConsoleOrBinary(DWORD which, int descriptor) {
  const HANDLE handle = GetStdHandle(which);
  if (IsConsole(handle)) {
    return std::make_unique<Utf16StreamBuffer>(
        [handle](std::u16string_view text) { return WriteToConsole(handle, text); });
  }
  _setmode(descriptor, _O_BINARY);
  return nullptr;
}

}  // namespace

StandardStreams::StandardStreams()
    : out_console_(ConsoleOrBinary(STD_OUTPUT_HANDLE, _fileno(stdout))),
      err_console_(ConsoleOrBinary(STD_ERROR_HANDLE, _fileno(stderr))),
      out_(&std::cout),
      err_(&std::cerr) {
  if (out_console_) {
    out_stream_ = std::make_unique<std::ostream>(out_console_.get());
    out_ = out_stream_.get();
  }
  if (err_console_) {
    err_stream_ = std::make_unique<std::ostream>(err_console_.get());
    // Unbuffered like std::cerr: a message shows at once.
    err_stream_->setf(std::ios::unitbuf);
    err_ = err_stream_.get();
  }
}

StandardStreams::~StandardStreams() {
  if (out_stream_) {
    out_stream_->flush();
  }
  if (err_stream_) {
    err_stream_->flush();
  }
}

}  // namespace k3yz
