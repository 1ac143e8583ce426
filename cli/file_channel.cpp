/*
 * Passes bytes straight to a C stream and reports a short write as failure.
 */
#include "cli/file_channel.h"

namespace k3yz {

FileChannel::FileChannel(std::FILE* file) : file_(file) {
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

bool FileChannel::Write(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

}  // namespace k3yz
