#include "cli/standard_streams.h"

#include <iostream>

namespace k3yz {

StandardStreams::StandardStreams() : out_(&std::cout), err_(&std::cerr) {}

StandardStreams::~StandardStreams() = default;

}  // namespace k3yz
