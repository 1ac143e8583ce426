#pragma once

// What qemu-user, which runs the aarch64 cross build's tests, does not do as Linux does: it
// cannot start the test program again (a "threadsafe" death test starts it anew), and the
// /proc/self/smaps it shows holds no VmFlags. The tests that depend on either ask first.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/memory_map.h"

namespace k3yz::testing {

// Whether this program can be started again from /proc/self/exe.
inline bool CanReExecute() {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    char name[] = "probe", list[] = "--gtest_list_tests", filter[] = "--gtest_filter=-*";
    char* argv[] = {name, list, filter, nullptr};
    execv("/proc/self/exe", argv);
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The death-test style for a test that needs a child of its own: "threadsafe" (the program
// started anew) where it can be, else "fast" (a fork of this one).
inline const char* DeathTestStyle() {
  return CanReExecute() ? "threadsafe" : "fast";
}

// Whether /proc/self/smaps shows a mapping's VmFlags: "dd" after MADV_DONTDUMP.
inline bool VmFlagsShown() {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* const data =
      mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) {
    return false;
  }
  madvise(data, page, MADV_DONTDUMP);
  const auto mapping = MappingAt(data);
  const bool shown = mapping.has_value() && mapping->Has("dd");
  munmap(data, page);
  return shown;
}

}  // namespace k3yz::testing
