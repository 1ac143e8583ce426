#include "cli/wiped_output.h"

#include <algorithm>

#include "core/secure_wipe.h"

namespace k3yz {

WipedOutputBuffer::WipedOutputBuffer(std::FILE* file, std::size_t size)
    : file_(file), buffer_(size) {
  std::setvbuf(file_, nullptr, _IONBF, 0);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

WipedOutputBuffer::~WipedOutputBuffer() {
  sync();
  SecureWipe(buffer_.data(), buffer_.size());
}

bool WipedOutputBuffer::Drain() {
  const auto count = static_cast<std::size_t>(pptr() - pbase());
  if (!failed_ && count > 0 && std::fwrite(pbase(), 1, count, file_) != count) {
    failed_ = true;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return !failed_;
}

WipedOutputBuffer::int_type WipedOutputBuffer::overflow(int_type c) {
  if (!Drain()) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize WipedOutputBuffer::xsputn(const char* data, std::streamsize count) {
  // Everything goes through the buffer, large writes too: a block at a time.
  std::streamsize written = 0;
  while (written < count) {
    if (pptr() == epptr() && !Drain()) {
      break;
    }
    const std::streamsize room = epptr() - pptr();
    const std::streamsize step = std::min(room, count - written);
    std::copy_n(data + written, step, pptr());
    pbump(static_cast<int>(step));
    written += step;
  }
  return written;
}

int WipedOutputBuffer::sync() {
  return Drain() && std::fflush(file_) == 0 ? 0 : -1;
}

}  // namespace k3yz
