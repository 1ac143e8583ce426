#include "core/cgroup_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace k3yz {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

std::optional<std::uint64_t> ParseCount(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) {
    return std::nullopt;
  }
  return value;
}

// The first word of a file, or nothing if it cannot be read.
std::optional<std::string> FirstWord(const fs::path& file) {
  std::ifstream in(file);
  std::string word;
  if (!(in >> word)) {
    return std::nullopt;
  }
  return word;
}

// The cgroup v2 path of this process: the "0::" line of /proc/self/cgroup.
std::optional<std::string> UnifiedPath(const fs::path& cgroup_file) {
  std::ifstream in(cgroup_file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("0::", 0) == 0) {
      return line.substr(3);
    }
  }
  return std::nullopt;
}

// mountinfo writes space, tab, newline and backslash in a path as \ooo.
std::string Unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      int code = 0;
      const auto [end, error] =
          std::from_chars(field.data() + i + 1, field.data() + i + 4, code, 8);
      if (error == std::errc() && end == field.data() + i + 4) {
        out += static_cast<char>(code);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

struct Mount {
  std::string root;  // the folder of the hierarchy that is mounted
  fs::path point;    // where
};

// The cgroup2 mount of /proc/self/mountinfo.
std::optional<Mount> UnifiedMount(const fs::path& mountinfo_file) {
  std::ifstream in(mountinfo_file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) {
      words.push_back(word);
    }
    const auto separator = std::find(words.begin(), words.end(), "-");
    if (words.size() < 5 || separator == words.end() || separator + 1 == words.end() ||
        *(separator + 1) != "cgroup2") {
      continue;
    }
    return Mount{Unescape(words[3]), fs::path(Unescape(words[4]))};
  }
  return std::nullopt;
}

// What one cgroup's limit leaves, if it has one.
std::uint64_t LeftIn(const fs::path& folder) {
  const auto max_text = FirstWord(folder / "memory.max");
  const auto current_text = FirstWord(folder / "memory.current");
  if (!max_text || !current_text || *max_text == "max") {
    return kUnlimited;
  }
  const auto max = ParseCount(*max_text);
  const auto current = ParseCount(*current_text);
  if (!max || !current) {
    return kUnlimited;
  }
  std::uint64_t cache = 0;
  std::ifstream stat(folder / "memory.stat");
  std::string key;
  std::uint64_t value = 0;
  while (stat >> key >> value) {
    if (key == "active_file" || key == "inactive_file") {
      cache += value;
    }
  }
  const std::uint64_t used = *current - std::min(cache, *current);
  return *max > used ? *max - used : 0;
}

}  // namespace

std::uint64_t CgroupMemoryLeft(const fs::path& proc) {
  const auto path = UnifiedPath(proc / "cgroup");
  const auto mount = UnifiedMount(proc / "mountinfo");
  if (!path || !mount || path->empty() || path->front() != '/') {
    return kUnlimited;
  }
  // Outside the part of the tree this process can see (another cgroup namespace's).
  const fs::path own(*path);
  if (std::find(own.begin(), own.end(), "..") != own.end()) {
    return kUnlimited;
  }
  // The path counts from the hierarchy's root; the mount shows it from its own root on.
  const fs::path relative = own.lexically_normal().lexically_relative(mount->root);
  if (relative.empty() || std::find(relative.begin(), relative.end(), "..") != relative.end()) {
    return kUnlimited;
  }
  // From the process's own cgroup up to the top of what is mounted; `relative` has no "..".
  fs::path folder = relative == "." ? mount->point : mount->point / relative;
  std::uint64_t left = LeftIn(folder);
  while (folder != mount->point && folder.has_relative_path()) {
    folder = folder.parent_path();
    left = std::min(left, LeftIn(folder));
  }
  return left;
}

}  // namespace k3yz
