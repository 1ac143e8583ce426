#pragma once

namespace k3yz {

// What the paste that another X11 program has in progress asks of this program's clipboard, as
// far as serving it costs: the UTF-8 bytes as they are (UTF8_STRING, text/plain), or Latin-1
// text (STRING, TEXT), which Qt makes from those bytes through a QString of its own, or a
// MULTIPLE request, which may ask for either.
enum class PasteTarget { kUtf8, kLatin1, kEither };

// Starts watching the requests that other X11 programs send, each before Qt answers it (once per
// application object; nothing off X11).
void WatchPasteTargets();

// The target of the last request from another X11 program: kUtf8 before any, and off X11.
PasteTarget CurrentPasteTarget();

}  // namespace k3yz
