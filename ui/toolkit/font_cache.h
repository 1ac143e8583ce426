#pragma once

namespace k3yz {

// Keeps fontconfig, through which Qt finds its fonts, out of the user's home folder: it reads no
// user font settings or fonts there and writes no cache there (it writes one whenever a font
// folder is newer than the system's cache). The window then uses the system's fonts and font
// settings only, which hold its design font. Call before Qt looks up its first font.
void KeepFontsOutOfHome();

}  // namespace k3yz
