#pragma once

#include <span>

#include "cli/output_channel.h"
#include "core/memory_gauge.h"
#include "core/random_source.h"

namespace k3yz {

// The whole program, in process: `argv` as main receives it (argv[0] is the program's name),
// passwords drawn from `source`, the long-password check against `memory`, output on `out`
// (through a wiped block of the program's own, in writes of up to WipedOutput::kBlockBytes) and
// messages on `err` (one write each, after what went to `out` before them). Returns the exit
// status: 0 done; 1 the random source, memory or the output failed; 2 a usage fault or bad input
// (nothing then goes to `out`); 3 with --check, the password does not meet S (the passwords are
// printed all the same). The user's numeric separator is read (LoadDecimalSeparator) only when
// the text report or the shortfall line needs it; the catalogue is opened at the first text
// translated (Tr), so that a run that prints passwords alone reads no locale.
int RunCommandLine(std::span<const char* const> argv, RandomSource& source, MemoryGauge& memory,
                   OutputChannel& out, OutputChannel& err);

// The window's input and alphabet messages as the command line words them in English (marked
// for Tr; in Russian they are the window's own texts).
extern const char* const kInputMessageText;
extern const char* const kAlphabetMessageText;

}  // namespace k3yz
