#include <windows.h>

#include "core/core_dumps.h"

namespace k3yz {
namespace {

// A crash ends the process at once, before Windows Error Reporting, which writes crash dumps,
// is called: it runs only when no filter of the process's own handles the exception.
LONG WINAPI EndAtOnce(EXCEPTION_POINTERS* /*exception*/) {
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void DisableCoreDumps() {
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(&EndAtOnce);
}

}  // namespace k3yz
