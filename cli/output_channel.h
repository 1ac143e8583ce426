#pragma once

#include <string_view>

namespace k3yz {

// Where the program's bytes go: standard output or standard error in the program, a string in
// the tests. No iostreams: the program starts faster without them.
class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  // Writes all of `bytes`, in order after what went before; false when they could not all be
  // written.
  virtual bool Write(std::string_view bytes) = 0;
};

}  // namespace k3yz
