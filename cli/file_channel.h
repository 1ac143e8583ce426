#pragma once

#include <cstdio>
#include <string_view>

#include "cli/output_channel.h"

namespace k3yz {

// A C stream as an output channel. The stream is made unbuffered, so that it keeps no copy of
// what passes through: the caller gathers bytes in blocks of its own (WipedOutput).
class FileChannel final : public OutputChannel {
 public:
  explicit FileChannel(std::FILE* file);

  bool Write(std::string_view bytes) override;

 private:
  std::FILE* file_;
};

}  // namespace k3yz
