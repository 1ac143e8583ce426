#pragma once

#include <cstdio>
#include <streambuf>
#include <vector>

namespace k3yz {

// An output stream's buffer onto a C stream (standard output by default), of the program's own
// and wiped when it is done with: the passwords that pass through it do not stay behind in
// memory. The C stream is made unbuffered, so it keeps no copy either; bytes go out in blocks
// of the buffer's size.
class WipedOutputBuffer final : public std::streambuf {
 public:
  explicit WipedOutputBuffer(std::FILE* file = stdout, std::size_t size = 64 * 1024);
  // Writes what is left, then wipes the buffer.
  ~WipedOutputBuffer() override;
  WipedOutputBuffer(const WipedOutputBuffer&) = delete;
  WipedOutputBuffer& operator=(const WipedOutputBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  // Writes the buffered bytes out; false once a write has failed.
  bool Drain();

  std::FILE* file_;
  std::vector<char> buffer_;
  bool failed_ = false;
};

}  // namespace k3yz
