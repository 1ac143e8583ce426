#include "cli/standard_streams.h"

#include <iostream>

#include "cli/wiped_output.h"

namespace k3yz {

StandardStreams::StandardStreams()
    : out_buffer_(std::make_unique<WipedOutputBuffer>(stdout)),
      out_(std::make_unique<std::ostream>(out_buffer_.get())),
      err_(&std::cerr) {}

StandardStreams::~StandardStreams() = default;

}  // namespace k3yz
