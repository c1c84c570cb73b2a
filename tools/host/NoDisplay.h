// Keeps an offline run of the host (a render, a snapshot, --info) off every X server.
#pragma once

#include <cstdlib>

namespace Wembrix::Tools
{
// JUCE (the host's copy and the plug-in's own alike) connects to the X display the first time
// anything asks after a screen, the pointer or the keys, and takes ":0" when DISPLAY is unset: an
// offline run would then hang on to whatever server is there and die when that server goes. A
// DISPLAY without a colon names no server; Xlib refuses it before opening any connection, and JUCE
// then goes on without X, as it does on a machine that has none. Called before JUCE starts.
inline void keepOffEveryDisplay()
{
#if defined(__linux__)
    ::setenv ("DISPLAY", "none", 1);
#endif
}
}  // namespace Wembrix::Tools
