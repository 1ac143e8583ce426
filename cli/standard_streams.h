#pragma once

#include <memory>

#include "cli/output_channel.h"

namespace k3yz {

// Standard output and standard error as the command line writes them (RunCommandLine gathers
// standard output in a wiped block of its own). Both are UTF-8, byte for byte as on Linux, to a
// pipe or a file (on Windows in binary mode, so a line ends in "\n" there too); on Windows, to
// a console, the same text goes as UTF-16 through WriteConsoleW, since the console's code page
// would garble UTF-8. One instance, in main, for the program's run; a character cut at the end
// of what was written goes out when it goes.
class StandardStreams {
 public:
  StandardStreams();
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  OutputChannel& out() { return *out_; }
  OutputChannel& err() { return *err_; }

 private:
  std::unique_ptr<OutputChannel> out_;
  std::unique_ptr<OutputChannel> err_;
};

}  // namespace k3yz
