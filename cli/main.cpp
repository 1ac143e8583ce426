#include <iostream>
#include <span>

#include "cli/run.h"
#include "core/core_dumps.h"
#include "core/field_real.h"
#include "core/memory_gauge.h"
#include "core/random_source.h"

int main(int argc, char* argv[]) {
  k3yz::DisableCoreDumps();
  // The locale's separator for S, as the window loads it before anything is shown.
  k3yz::LoadDecimalSeparator();
  // A buffer of cout's own: passwords go out in large writes.
  std::ios::sync_with_stdio(false);
  k3yz::SystemRandomSource source;
  k3yz::SystemMemoryGauge memory;
  return k3yz::RunCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)),
                              source, memory, std::cout, std::cerr);
}
