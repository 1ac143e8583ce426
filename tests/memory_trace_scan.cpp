// Looks for traces of a secret in the memory of a running process, for the X server test:
//   memory_trace_scan PID SECRET_FILE
// SECRET_FILE holds the secret as UTF-8 (basic plane only). The pages PID holds (as
// /proc/PID/pagemap says) of every readable mapping up to 1 GiB (a sanitizer's shadow is
// terabytes) are read through /proc/PID/mem (which needs the right to trace it: root, for a
// non-dumpable process) and searched for any 12 consecutive characters of the secret as UTF-16LE,
// UTF-8 or UTF-32LE. Prints one line per mapping with traces; exits 0 when there are none, 1 when
// there are, 2 on errors.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/memory_trace.h"

namespace {

std::u16string FromUtf8(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += static_cast<char16_t>(byte);
      i += 1;
    } else if ((byte & 0xE0) == 0xC0 && i + 1 < text.size()) {
      out += static_cast<char16_t>(((byte & 0x1F) << 6) | (text[i + 1] & 0x3F));
      i += 2;
    } else if (i + 2 < text.size()) {
      out += static_cast<char16_t>(((byte & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) |
                                   (text[i + 2] & 0x3F));
      i += 3;
    } else {
      break;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: memory_trace_scan PID SECRET_FILE\n");
    return 2;
  }
  const std::string pid = argv[1];
  std::ifstream secret_file(argv[2], std::ios::binary);
  const std::string secret((std::istreambuf_iterator<char>(secret_file)), {});
  const std::u16string units = FromUtf8(secret);
  if (units.size() < 12) {
    std::fprintf(stderr, "memory_trace_scan: the secret is shorter than a trace\n");
    return 2;
  }
  const k3yz::testing::TraceFinder finder(units, 12);
  std::ifstream maps("/proc/" + pid + "/maps");
  const int memory = open(("/proc/" + pid + "/mem").c_str(), O_RDONLY);
  const int pagemap = open(("/proc/" + pid + "/pagemap").c_str(), O_RDONLY);
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  if (!maps || memory < 0 || pagemap < 0) {
    std::perror("memory_trace_scan: /proc/PID/mem");
    return 2;
  }
  const std::size_t step = std::size_t{16} << 20;
  std::vector<unsigned char> buffer(step + finder.longest());
  int found = 0;
  std::size_t scanned = 0;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, name;
    fields >> range >> permissions >> offset >> device >> inode;
    std::getline(fields >> std::ws, name);
    const std::size_t dash = range.find('-');
    std::uintptr_t at = std::stoull(range.substr(0, dash), nullptr, 16);
    const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
    if (permissions[0] != 'r' || name == "[vvar]" || name == "[vsyscall]" ||
        name == "[vvar_vclock]" || end - at > (std::uintptr_t{1} << 30)) {
      continue;
    }
    std::size_t hits = 0;
    std::size_t carried = 0;
    while (at < end) {
      // Pages never touched read as zeros: only the ones held are read, one at a time.
      std::uint64_t entry = 0;
      if (pread(pagemap, &entry, sizeof entry, static_cast<off_t>(at / page * sizeof entry)) !=
              static_cast<ssize_t>(sizeof entry) ||
          (entry >> 62) == 0) {
        // What was held back for the next page is searched on its own: it is not coming.
        hits += finder.Find(buffer.data(), carried, carried).size();
        at += page;
        carried = 0;
        continue;
      }
      const std::size_t want = std::min<std::uintptr_t>(page, end - at);
      const ssize_t got = pread(memory, buffer.data() + carried, want, static_cast<off_t>(at));
      if (got <= 0) {
        break;
      }
      at += static_cast<std::uintptr_t>(got);
      scanned += static_cast<std::size_t>(got);
      const std::size_t size = carried + static_cast<std::size_t>(got);
      const bool last = at >= end;
      const std::size_t keep = last ? 0 : std::min(size, finder.longest() - 1);
      hits += finder.Find(buffer.data(), size, size - keep).size();
      std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(size - keep),
                buffer.begin() + static_cast<std::ptrdiff_t>(size), buffer.begin());
      carried = keep;
    }
    if (hits > 0) {
      std::printf("%zu traces in %s %s %s\n", hits, range.c_str(), permissions.c_str(),
                  name.c_str());
      ++found;
    }
  }
  std::fprintf(stderr, "memory_trace_scan: %zu MiB read\n", scanned >> 20);
  close(pagemap);
  close(memory);
  return found > 0 ? 1 : 0;
}
