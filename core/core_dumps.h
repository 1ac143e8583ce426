#pragma once

namespace k3yz {

// Keeps the process's memory, and so its passwords, out of core dumps: called first thing by
// each program. On Linux the process becomes non-dumpable (no core file, no ptrace by other
// processes of the same user) and its core size limit drops to 0 for good. On Windows a crash
// ends the process at once, before Windows Error Reporting, which writes crash dumps, is called.
void DisableCoreDumps();

}  // namespace k3yz
