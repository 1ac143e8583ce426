#pragma once

// glibc's setlocale and newlocale never free the search path they build from LOCPATH (one small
// block per call; locale_path in newlocale.c), and the tests that include this set LOCPATH:
// LeakSanitizer, when present, is told of that allocation and no other. With glibc's debug
// symbols (libc6-dbg) the frames are named __argz_add_sep and __argz_create_sep, without them
// by their exported aliases argz_add_sep and argz_create_sep; a suppression matches every frame
// whose name contains it, so these match both. Include this in one file of a test executable.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:argz_add_sep\nleak:argz_create_sep\n";
}
