#pragma once

#include <ostream>
#include <span>

#include "core/memory_gauge.h"
#include "core/random_source.h"

namespace k3yz {

// The whole program, in process: `argv` as main receives it (argv[0] is the program's name),
// passwords drawn from `source`, the long-password check against `memory`, output on `out` and
// `err`. Returns the exit status: 0 done; 1 the random source, memory or the output failed;
// 2 a usage fault or bad input (nothing then goes to `out`); 3 with --check, the password does
// not meet S (the passwords are printed all the same).
int RunCommandLine(std::span<const char* const> argv, RandomSource& source, MemoryGauge& memory,
                   std::ostream& out, std::ostream& err);

// The window's input and alphabet messages as the command line words them in English (marked
// for Tr; in Russian they are the window's own texts).
extern const char* const kInputMessageText;
extern const char* const kAlphabetMessageText;

}  // namespace k3yz
