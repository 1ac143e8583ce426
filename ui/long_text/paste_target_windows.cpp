#include "ui/long_text/paste_target.h"

namespace k3yz {

// Windows has no X11 pastes to watch: a paste there takes the clipboard's data as it is.
void WatchPasteTargets() {}

PasteTarget CurrentPasteTarget() {
  return PasteTarget::kUtf8;
}

}  // namespace k3yz
