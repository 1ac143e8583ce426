#include "cli/program_arguments.h"
#include "cli/run.h"
#include "cli/standard_streams.h"
#include "cli/translation.h"
#include "core/core_dumps.h"
#include "core/decimal_separator.h"
#include "core/memory_gauge.h"
#include "core/random_source.h"

int main(int argc, char* argv[]) {
  k3yz::DisableCoreDumps();
  // The user's language for the program's own texts, and the locale's separator for the
  // report, as the window loads it before anything is shown.
  k3yz::LoadTranslations();
  k3yz::LoadDecimalSeparator();
  // Passwords go out through a buffer of the program's own, in large writes, and it is wiped
  // when the run is over; on Windows a console takes them as UTF-16.
  k3yz::StandardStreams streams;
  k3yz::SystemRandomSource source;
  k3yz::SystemMemoryGauge memory;
  const k3yz::ProgramArguments arguments(argc, argv);
  return k3yz::RunCommandLine(arguments.view(), source, memory, streams.out(), streams.err());
}
