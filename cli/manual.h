#pragma once

#include <string>
#include <string_view>

namespace k3yz {

// The manual page k3yz-cli(1) in roff, in English, from the tables and texts --help shows (its
// options, the sets, the exit statuses) and the look-alike groups, so that it never falls out
// of step with them. `date` goes into its header.
std::string ManualPage(std::string_view date);

}  // namespace k3yz
