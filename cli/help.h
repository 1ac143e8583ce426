#pragma once

namespace k3yz {

// What --help prints.
extern const char* const kHelpText;
// What --version prints.
extern const char* const kVersionText;

}  // namespace k3yz
