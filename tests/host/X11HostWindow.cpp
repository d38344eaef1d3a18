/*
 * Gives a test a host window on the X display to embed an editor in, over a connection of its own,
 * and reads back the size of what was embedded. The constructor calls internWindowManagerAtoms
 * first and opens the display only when that returns true. It then makes, maps and syncs a 100x100
 * window at (x, y). getEmbeddedSize syncs and reads the first child of that window.
 * waitForEmbeddedSize repeats that read after each call of idle, for about a second.
 */
#include "tests/host/X11HostWindow.h"

#include "tests/support/DisplayAtoms.h"

#include <X11/Xlib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace rimo::test
{

X11HostWindow::X11HostWindow (int x, int y)
    : display (internWindowManagerAtoms() ? XOpenDisplay (nullptr) : nullptr)
{
    if (display == nullptr)
        throw std::runtime_error ("no X display to open an editor on");

    const auto screen = DefaultScreen (display);
    // Starts at 100x100 with no border and black background; setSize changes the size later.
    window = XCreateSimpleWindow (display, RootWindow (display, screen), x, y, 100, 100, 0,
                                  BlackPixel (display, screen), BlackPixel (display, screen));
    XMapWindow (display, window);
    // The sync makes sure the window exists and is mapped in the server before its id is handed
    // out.
    XSync (display, False);
}

X11HostWindow::~X11HostWindow()
{
    XDestroyWindow (display, window);
    XCloseDisplay (display);
}

void X11HostWindow::setSize (int width, int height)
{
    XResizeWindow (display, window, static_cast<unsigned int> (width), static_cast<unsigned int> (height));
    XSync (display, False);
}

std::optional<X11HostWindow::Size> X11HostWindow::getEmbeddedSize() const
{
    // The sync makes the server handle this connection's pending requests, such as a setSize
    // resize, before the tree is read.
    XSync (display, False);

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return std::nullopt;

    std::optional<Size> size;
    XWindowAttributes attributes {};
    // Only children[0], the lowest child in stacking order, is measured; when the window has no
    // child the result stays empty.
    if (numChildren > 0 && XGetWindowAttributes (display, children[0], &attributes) != 0)
        size = Size { attributes.width, attributes.height };

    if (children != nullptr)
        XFree (children);
    return size;
}

std::optional<X11HostWindow::Size> X11HostWindow::waitForEmbeddedSize (const std::function<void()>& idle) const
{
    // 100 attempts with a 10 ms sleep each give about one second, plus whatever time idle takes.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // idle runs before each check, so the plug-in can handle the messages that embed its
        // window before the tree is read.
        idle();
        if (const auto size = getEmbeddedSize())
            return size;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return std::nullopt;
}

} // namespace rimo::test
