#include <iostream>

#include "cli/program_arguments.h"
#include "cli/run.h"
#include "cli/standard_streams.h"
#include "core/field_real.h"
#include "core/memory_gauge.h"
#include "core/random_source.h"

int main(int argc, char* argv[]) {
  // The locale's separator for S, as the window loads it before anything is shown.
  k3yz::LoadDecimalSeparator();
  // A buffer of cout's own: passwords go out in large writes.
  std::ios::sync_with_stdio(false);
  k3yz::SystemRandomSource source;
  k3yz::SystemMemoryGauge memory;
  k3yz::StandardStreams streams;
  const k3yz::ProgramArguments arguments(argc, argv);
  return k3yz::RunCommandLine(arguments.view(), source, memory, streams.out(), streams.err());
}
