#include "core/cgroup_memory.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k3yz {
namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

std::optional<std::uint64_t> ParseCount(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) {
    return std::nullopt;
  }
  return value;
}

// A small file whole, or nothing if it cannot be opened. C's stdio: an ifstream costs several
// microseconds to open, and the gauge reads up to a dozen files.
std::optional<std::string> ReadFile(const std::string& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    text.append(buffer, got);
  }
  std::fclose(in);
  return text;
}

// The words of `text`, split at blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t\n", at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t\n", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Each line of `text`, without its newline, until `found` says it is the one.
template <class Found>
void FindLine(std::string_view text, Found found) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (found(text.substr(0, end))) {
      return;
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

// The first word of a file, or nothing if it cannot be read.
std::optional<std::string_view> FirstWord(const std::optional<std::string>& text) {
  if (!text) {
    return std::nullopt;
  }
  const std::vector<std::string_view> words = Words(*text);
  if (words.empty()) {
    return std::nullopt;
  }
  return words.front();
}

// The cgroup v2 path of this process: the "0::" line of /proc/self/cgroup.
std::optional<std::string> UnifiedPath(const std::string& cgroup_file) {
  const auto text = ReadFile(cgroup_file);
  std::optional<std::string> path;
  if (text) {
    FindLine(*text, [&](std::string_view line) {
      if (line.substr(0, 3) == "0::") {
        path = std::string(line.substr(3));
      }
      return path.has_value();
    });
  }
  return path;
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
  std::string root;   // the folder of the hierarchy that is mounted
  std::string point;  // where
};

// The cgroup2 mount of /proc/self/mountinfo.
std::optional<Mount> UnifiedMount(const std::string& mountinfo_file) {
  const auto text = ReadFile(mountinfo_file);
  std::optional<Mount> mount;
  if (text) {
    FindLine(*text, [&](std::string_view line) {
      const std::vector<std::string_view> words = Words(line);
      const auto separator = std::find(words.begin(), words.end(), "-");
      if (words.size() >= 5 && separator != words.end() && separator + 1 != words.end() &&
          *(separator + 1) == "cgroup2") {
        mount = Mount{Unescape(words[3]), Unescape(words[4])};
      }
      return mount.has_value();
    });
  }
  return mount;
}

// What one cgroup's limit leaves, if it has one.
std::uint64_t LeftIn(const std::string& folder) {
  const auto max_file = ReadFile(folder + "/memory.max");
  const auto current_file = ReadFile(folder + "/memory.current");
  const auto max_text = FirstWord(max_file);
  const auto current_text = FirstWord(current_file);
  if (!max_text || !current_text || *max_text == "max") {
    return kUnlimited;
  }
  const auto max = ParseCount(*max_text);
  const auto current = ParseCount(*current_text);
  if (!max || !current) {
    return kUnlimited;
  }
  std::uint64_t cache = 0;
  if (const auto stat = ReadFile(folder + "/memory.stat")) {
    FindLine(*stat, [&](std::string_view line) {
      const std::vector<std::string_view> words = Words(line);
      if (words.size() == 2 && (words[0] == "active_file" || words[0] == "inactive_file")) {
        cache += ParseCount(words[1]).value_or(0);
      }
      return false;
    });
  }
  const std::uint64_t used = *current - std::min(cache, *current);
  return *max > used ? *max - used : 0;
}

// The names of a path's folders, without empty names and ".".
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t at = 0;
  while ((at = path.find_first_not_of('/', at)) != std::string_view::npos) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view name = path.substr(at, end - at);
    if (name != ".") {
      names.push_back(name);
    }
    at = end;
  }
  return names;
}

// `folder` and then `name` below it.
std::string Below(std::string folder, std::string_view name) {
  if (folder.empty() || folder.back() != '/') {
    folder += '/';
  }
  folder += name;
  return folder;
}

}  // namespace

std::uint64_t CgroupMemoryLeft(const std::string& proc) {
  const auto path = UnifiedPath(Below(proc, "cgroup"));
  const auto mount = UnifiedMount(Below(proc, "mountinfo"));
  if (!path || !mount || path->empty() || path->front() != '/') {
    return kUnlimited;
  }
  // Outside the part of the tree this process can see (another cgroup namespace's).
  const std::vector<std::string_view> own = Components(*path);
  const std::vector<std::string_view> root = Components(mount->root);
  if (std::find(own.begin(), own.end(), "..") != own.end() ||
      std::find(root.begin(), root.end(), "..") != root.end()) {
    return kUnlimited;
  }
  // The path counts from the hierarchy's root; the mount shows it from its own root on.
  if (root.size() > own.size() || !std::equal(root.begin(), root.end(), own.begin())) {
    return kUnlimited;
  }
  // From the process's own cgroup up to the top of what is mounted.
  std::vector<std::string> folders{mount->point};
  for (auto name = own.begin() + static_cast<std::ptrdiff_t>(root.size()); name != own.end();
       ++name) {
    folders.push_back(Below(folders.back(), *name));
  }
  std::uint64_t left = kUnlimited;
  for (const std::string& folder : folders) {
    left = std::min(left, LeftIn(folder));
  }
  return left;
}

}  // namespace k3yz
