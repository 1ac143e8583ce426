#include <iostream>
#include <ostream>
#include <span>

#include "cli/run.h"
#include "cli/translation.h"
#include "cli/wiped_output.h"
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
  // when the run is over.
  k3yz::WipedOutputBuffer output;
  std::ostream out(&output);
  k3yz::SystemRandomSource source;
  k3yz::SystemMemoryGauge memory;
  return k3yz::RunCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)),
                              source, memory, out, std::cerr);
}
