#pragma once

#include <memory>
#include <ostream>
#include <streambuf>

namespace k3yz {

// Standard output and standard error as the command line writes them. Standard output goes
// through a buffer of the program's own that is wiped at the end (WipedOutputBuffer). Both are
// UTF-8, byte for byte as on Linux, to a pipe or a file (on Windows in binary mode, so a line
// ends in "\n" there too); on Windows, to a console, the same text goes as UTF-16 through
// WriteConsoleW, since the console's code page would garble UTF-8. One instance, in main, for
// the program's run; what is left is written when it goes.
class StandardStreams {
 public:
  StandardStreams();
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  std::ostream& out() { return *out_; }
  std::ostream& err() { return *err_; }

 private:
  std::unique_ptr<std::streambuf> out_buffer_;
  // Set only where standard error is a console; else std::cerr's own.
  std::unique_ptr<std::streambuf> err_buffer_;
  std::unique_ptr<std::ostream> out_;
  std::unique_ptr<std::ostream> err_stream_;
  std::ostream* err_ = nullptr;
};

}  // namespace k3yz
