#include "ui/toolkit/font_cache.h"

namespace k3yz {

// Qt on Windows takes its fonts from the system's font API, not from fontconfig: nothing reads
// or writes a font cache in the home folder there.
void KeepFontsOutOfHome() {}

}  // namespace k3yz
