#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace k3yz::testing {

// One mapping of this process as /proc/self/smaps describes it.
struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::string permissions;         // "rw-p" and the like
  std::string path;                // empty for anonymous memory
  std::vector<std::string> flags;  // VmFlags: "dd" left out of dumps, "lo" locked, ...

  bool Has(const std::string& flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
  }
  bool Readable() const { return !permissions.empty() && permissions[0] == 'r'; }
};

// Every mapping of this process, in address order.
inline std::vector<Mapping> Mappings() {
  std::vector<Mapping> mappings;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  while (std::getline(smaps, line)) {
    const std::size_t dash = line.find('-');
    const std::size_t space = line.find(' ');
    if (dash != std::string::npos && space != std::string::npos && dash < space &&
        line.find(':') > space) {
      Mapping mapping;
      mapping.start = std::stoull(line.substr(0, dash), nullptr, 16);
      mapping.end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
      std::istringstream rest(line.substr(space + 1));
      std::string offset, device, inode;
      rest >> mapping.permissions >> offset >> device >> inode;
      std::getline(rest >> std::ws, mapping.path);
      mappings.push_back(std::move(mapping));
    } else if (line.rfind("VmFlags:", 0) == 0 && !mappings.empty()) {
      std::istringstream flags(line.substr(8));
      for (std::string flag; flags >> flag;) {
        mappings.back().flags.push_back(flag);
      }
    }
  }
  return mappings;
}

// The mapping that holds `address`, if any.
inline std::optional<Mapping> MappingAt(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  for (Mapping& mapping : Mappings()) {
    if (mapping.start <= at && at < mapping.end) {
      return std::move(mapping);
    }
  }
  return std::nullopt;
}

}  // namespace k3yz::testing
