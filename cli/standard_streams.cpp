/*
 * Wraps the C library's stdout and stderr unchanged, each in its own file channel.
 */
#include "cli/standard_streams.h"

#include <cstdio>

#include "cli/file_channel.h"

namespace k3yz {

StandardStreams::StandardStreams()
    : out_(std::make_unique<FileChannel>(stdout)), err_(std::make_unique<FileChannel>(stderr)) {}

StandardStreams::~StandardStreams() = default;

}  // namespace k3yz
