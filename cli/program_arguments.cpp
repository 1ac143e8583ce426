/*
 * Keeps the caller's argv pointers without copying, so argv must outlive this object.
 */
#include "cli/program_arguments.h"

namespace k3yz {

ProgramArguments::ProgramArguments(int argc, char* argv[]) : pointers_(argv, argv + argc) {}

}  // namespace k3yz
