#pragma once

#include <cstdint>
#include <string>

namespace k3yz {

// Memory the cgroup v2 memory controller still lets this process take: for its cgroup and every
// ancestor with a `memory.max`, that limit less `memory.current`, plus the page cache the kernel
// drops for the cgroup before it would kill (`memory.stat`'s active_file and inactive_file); the
// least of them. The maximum value where there is no cgroup v2, no limit or nothing to read.
// `proc` stands for /proc/self: its `cgroup` file names the cgroup, its `mountinfo` where the
// cgroup2 hierarchy is mounted. Paths are plain strings, not std::filesystem: a program linked
// with its own copy of the C++ library would carry the library's locale machinery for them.
std::uint64_t CgroupMemoryLeft(const std::string& proc = "/proc/self");

}  // namespace k3yz
