#include <cstdio>
#include <span>

#include "cli/file_channel.h"
#include "cli/run.h"
#include "core/core_dumps.h"
#include "core/memory_gauge.h"
#include "core/random_source.h"

// No iostreams on the program's path, and the user's language and separator read only when a
// text needs them: a run that prints one password starts about as fast as a C program.
int main(int argc, char* argv[]) {
  k3yz::DisableCoreDumps();
  k3yz::FileChannel out(stdout);
  k3yz::FileChannel err(stderr);
  k3yz::SystemRandomSource source;
  k3yz::SystemMemoryGauge memory;
  return k3yz::RunCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)),
                              source, memory, out, err);
}
