/*
 * Drives the pointer and keyboard of the X display through XTEST fake events over its own
 * connection, and lists the top-level windows that bypass the window manager. Every input call
 * ends with XSync, so the server has taken the event before the call returns. buttonDown and
 * shiftDown record what is still held, so that the destructor can let go of it before closing the
 * connection. Key taps map a key symbol to a key code with XKeysymToKeycode and send a press
 * followed by a release.
 */
#include "tests/host/X11UserInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>

namespace rimo::test
{

X11UserInput::X11UserInput()
    : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        throw std::runtime_error ("no X display to give input on");

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // A constructor that throws runs no destructor, so the connection is closed here by hand
    // before the throw.
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        throw std::runtime_error ("the X display has no XTEST extension");
    }
}

X11UserInput::~X11UserInput()
{
    // Releasing before the connection closes keeps the server from seeing the button or Shift as
    // still held.
    if (buttonDown)
        releaseButton();

    if (shiftDown)
        releaseShift();

    XCloseDisplay (display);
}

void X11UserInput::moveTo (int x, int y)
{
    // The coordinates are on the default screen; CurrentTime sends the event with no delay.
    XTestFakeMotionEvent (display, DefaultScreen (display), x, y, CurrentTime);
    XSync (display, False);
}

void X11UserInput::pressButton()
{
    // Button1 is the left button; buttonDown is set only after the server has taken the press.
    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XSync (display, False);
    buttonDown = true;
}

void X11UserInput::releaseButton()
{
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XSync (display, False);
    buttonDown = false;
}

void X11UserInput::pressShift()
{
    pressKey (true);
}

void X11UserInput::releaseShift()
{
    pressKey (false);
}

void X11UserInput::pressKey (bool down)
{
    // Press and release share this path; the key code of left Shift is looked up on every call,
    // and shiftDown follows the direction.
    XTestFakeKeyEvent (display, XKeysymToKeycode (display, XK_Shift_L), down ? True : False, CurrentTime);
    XSync (display, False);
    shiftDown = down;
}

void X11UserInput::type (const std::string& text)
{
    // Latin-1 characters are their own key symbols.
    for (const auto character : text)
        tapKey (static_cast<unsigned char> (character));
}

void X11UserInput::pressReturn()
{
    tapKey (XK_Return);
}

void X11UserInput::press (NavigationKey key)
{
    // Indexed by the enumerator's value, so this order must match NavigationKey: pageUp is 4,
    // which gives XK_Page_Up.
    static constexpr KeySym symbols[] = { XK_Up, XK_Down, XK_Left, XK_Right, XK_Page_Up };
    tapKey (symbols[static_cast<int> (key)]);
}

void X11UserInput::tapKey (unsigned long keySymbol)
{
    const auto keyCode = XKeysymToKeycode (display, keySymbol);
    // Press and release go out back to back, and a single sync follows both.
    XTestFakeKeyEvent (display, keyCode, True, CurrentTime);
    XTestFakeKeyEvent (display, keyCode, False, CurrentTime);
    XSync (display, False);
}

std::vector<X11UserInput::Area> X11UserInput::findTemporaryWindows() const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    std::vector<Area> found;

    // Only direct children of the root are looked at, so their x and y are screen positions.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren) == 0)
        return found;

    for (unsigned int i = 0; i < numChildren; ++i)
    {
        XWindowAttributes attributes {};

        // Override-redirect windows that are viewable are taken, in stacking order, bottom first.
        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.override_redirect
            && attributes.map_state == IsViewable)
            found.push_back ({ attributes.x, attributes.y, attributes.width, attributes.height });
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

} // namespace rimo::test
