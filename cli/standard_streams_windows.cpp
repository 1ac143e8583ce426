#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "cli/standard_streams.h"
#include "cli/utf16_stream_buffer.h"
#include "cli/wiped_output.h"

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

std::unique_ptr<std::streambuf> ConsoleBuffer(HANDLE console) {
  return std::make_unique<Utf16StreamBuffer>(
      [console](std::u16string_view text) { return WriteToConsole(console, text); });
}

}  // namespace

StandardStreams::StandardStreams() {
  if (const HANDLE console = Console(STD_OUTPUT_HANDLE)) {
    out_buffer_ = ConsoleBuffer(console);
  } else {
    _setmode(_fileno(stdout), _O_BINARY);  // no "\r" before "\n"
    out_buffer_ = std::make_unique<WipedOutputBuffer>(stdout);
  }
  out_ = std::make_unique<std::ostream>(out_buffer_.get());
  if (const HANDLE console = Console(STD_ERROR_HANDLE)) {
    err_buffer_ = ConsoleBuffer(console);
    err_stream_ = std::make_unique<std::ostream>(err_buffer_.get());
    // Unbuffered like std::cerr: a message shows at once.
    err_stream_->setf(std::ios::unitbuf);
    err_ = err_stream_.get();
  } else {
    _setmode(_fileno(stderr), _O_BINARY);
    err_ = &std::cerr;
  }
}

StandardStreams::~StandardStreams() {
  out_->flush();
  err_->flush();
}

}  // namespace k3yz
