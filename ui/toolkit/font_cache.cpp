/*
 * Switches off fontconfig's use of the home directory for the whole process.
 */
#include "ui/toolkit/font_cache.h"

#include <fontconfig/fontconfig.h>

namespace k3yz {

void KeepFontsOutOfHome() {
  FcConfigEnableHome(FcFalse);
}

}  // namespace k3yz
