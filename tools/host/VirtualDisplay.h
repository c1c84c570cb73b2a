// The window mode's X display. JUCE does not report a display it cannot open: it goes on without
// one and its window code then dereferences the missing connection, so the host opens the display
// itself first and ends with a reason when there is none.
//
// A bare virtual X display (Xvfb without a window manager) lacks the window-manager atoms that
// JUCE looks up once and then uses when it creates a window; with none of them the X server
// rejects the window's properties and Xlib ends the process. Interning them before JUCE opens its
// connection, and holding a connection open so that the server keeps them, lets the host's window
// mode and the tests open real windows there.
//
// A server that resets when its last client leaves closes a client still connecting at that
// moment, and the reset drops every atom: a failed first connection is tried again, as JUCE's own
// would otherwise meet the empty server. Once ours holds, the server cannot reset under the host.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#if defined(__linux__)
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace Wembrix::Tools
{
// Opens the display DISPLAY names and prepares it for JUCE's window; an error text when there is
// none to open. Called before JUCE starts.
inline std::string prepareVirtualDisplay()
{
#if defined(__linux__)
    const char* name = std::getenv ("DISPLAY");
    // JUCE would take ":0" in its place; Xlib's own clients refuse an unset DISPLAY, and so does the host.
    if (name == nullptr || *name == 0)
        return "cannot open the X display: DISPLAY is not set";
    void* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return std::string ("cannot open the X display ") + name + ": libX11 cannot be loaded";
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto open = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    auto intern = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));
    if (open == nullptr || intern == nullptr)
        return std::string ("cannot open the X display ") + name + ": libX11 lacks XOpenDisplay";
    // A reset takes milliseconds; a display still unreachable after two seconds is not there.
    void* display = nullptr;
    for (int attempt = 0; display == nullptr && attempt < 100; ++attempt)
        if ((display = open (nullptr)) == nullptr)
            ::usleep (20000);
    if (display == nullptr)
        return std::string ("cannot open the X display ") + name;
    // The connection stays open for the life of the process.
    for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        intern (display, atom, 0);
#endif
    return {};
}
}  // namespace Wembrix::Tools
