#include "tests/support/DisplayAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

namespace rimo::test
{

bool internWindowManagerAtoms()
{
    // JUCE reads these without checking that they exist; a window manager would
    // have created them, a bare Xvfb has not.
    static const char* const names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
        "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_FRAME_EXTENTS",
        "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS"
    };

    if (std::getenv ("DISPLAY") == nullptr)
        return false;

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    for (const char* name : names)
        XInternAtom (display, name, False);

    XSync (display, False);
    // Atoms outlive the connection as long as the server does not reset (Xvfb -noreset);
    // the connection is kept open as well, so they last for this process either way.
    // A list never destroyed holds it, so the leak checker at exit still sees it in use.
    static auto* const keptConnections = new std::vector<Display*>();
    keptConnections->push_back (display);
    return true;
}

} // namespace rimo::test
