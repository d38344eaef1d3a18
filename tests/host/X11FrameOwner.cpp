/*
 * Plays a second X client that puts a window into a frame of its own and then destroys that frame,
 * over a display connection it opens in the constructor and closes in the destructor. frame makes
 * a top-level window at the target's place and size, reparents the target into it and maps it,
 * storing its id in frameWindow. destroyFrame and queryDestroyedFrame act on that stored id, so
 * frame has to come first. moveOwnWindow shifts a separate small window of its own one pixel to
 * the right per call. frame, destroyFrame and moveOwnWindow end with XSync, so the server has
 * handled them before they return.
 */
#include "tests/host/X11FrameOwner.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace rimo::test
{

X11FrameOwner::X11FrameOwner()
    : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        throw std::runtime_error ("no X display to frame windows on");

    // The 10x10 window is never mapped here; moveOwnWindow is its only other user.
    ownWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
}

X11FrameOwner::~X11FrameOwner()
{
    // Only ownWindow is destroyed by name; closing the connection frees whatever else this client
    // still holds, under X's default close-down mode.
    XDestroyWindow (display, ownWindow);
    XCloseDisplay (display);
}

unsigned long X11FrameOwner::findBoxOtherThan (unsigned long other) const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    Window found = 0;

    // XQueryTree lists the root's children in stacking order, bottom first; when it fails, nothing
    // is found and 0 is returned.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren) == 0)
        return found;

    // The loop stops at the first match, so the lowest matching window in the stacking order wins.
    for (unsigned int i = 0; i < numChildren && found == 0; ++i)
    {
        XWindowAttributes attributes {};

        // A window counts when it is not other, its attributes can be read, it does not bypass the
        // window manager, and it is mapped with viewable ancestors.
        if (children[i] != other && XGetWindowAttributes (display, children[i], &attributes) != 0
            && ! attributes.override_redirect && attributes.map_state == IsViewable)
            found = children[i];
    }

    // The child list is allocated by Xlib and has to go back through XFree.
    if (children != nullptr)
        XFree (children);

    return found;
}

void X11FrameOwner::frame (unsigned long window)
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);
    // The frame takes the target's position and size, so the target stays where it is on screen
    // once it sits inside at (0, 0).
    frameWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), attributes.x, attributes.y,
                                       static_cast<unsigned int> (attributes.width),
                                       static_cast<unsigned int> (attributes.height), 0, 0, 0);
    XReparentWindow (display, window, frameWindow, 0, 0);
    XMapWindow (display, frameWindow);
    XSync (display, False);
}

void X11FrameOwner::destroyFrame()
{
    // Destroying a window destroys its subwindows too, so the reparented window goes with the
    // frame.
    XDestroyWindow (display, frameWindow);
    XSync (display, False);
}

void X11FrameOwner::moveOwnWindow()
{
    // x grows by one per call (1, 2, 3, …) while y stays 0, so each move gives a new position.
    ++ownWindowX;
    XMoveWindow (display, ownWindow, ownWindowX, 0);
    XSync (display, False);
}

void X11FrameOwner::queryDestroyedFrame()
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;

    // After destroyFrame the id names no window, so the server answers with an error on this
    // connection; children is freed only when a reply did come.
    if (XQueryTree (display, frameWindow, &root, &parent, &children, &numChildren) != 0 && children != nullptr)
        XFree (children);
}

} // namespace rimo::test
