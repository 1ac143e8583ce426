#include "cli/program_arguments.h"
#include "cli/run.h"
#include "cli/standard_streams.h"
#include "core/core_dumps.h"
#include "core/memory_gauge.h"
#include "core/random_source.h"

// No iostreams on the program's path, and the user's language and separator read only when a
// text needs them: a run that prints one password starts about as fast as a C program.
int main(int argc, char* argv[]) {
  k3yz::DisableCoreDumps();
  k3yz::StandardStreams streams;
  k3yz::SystemRandomSource source;
  k3yz::SystemMemoryGauge memory;
  const k3yz::ProgramArguments arguments(argc, argv);
  return k3yz::RunCommandLine(arguments.view(), source, memory, streams.out(), streams.err());
}
