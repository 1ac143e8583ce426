#pragma once

#include <memory>
#include <ostream>

#include "cli/utf16_stream_buffer.h"

namespace k3yz {

// Standard output and standard error as the command line writes them: UTF-8, byte for byte as
// on Linux, to a pipe or a file (on Windows in binary mode, so a line ends in "\n" there too);
// on Windows, to a console, the same text as UTF-16 through WriteConsoleW, since the console's
// code page would garble UTF-8. One instance, in main, for the program's run.
class StandardStreams {
 public:
  StandardStreams();
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  std::ostream& out() { return *out_; }
  std::ostream& err() { return *err_; }

 private:
  // Set for a stream that is a console; its stream then writes through it.
  std::unique_ptr<Utf16StreamBuffer> out_console_;
  std::unique_ptr<Utf16StreamBuffer> err_console_;
  std::unique_ptr<std::ostream> out_stream_;
  std::unique_ptr<std::ostream> err_stream_;
  std::ostream* out_ = nullptr;
  std::ostream* err_ = nullptr;
};

}  // namespace k3yz
