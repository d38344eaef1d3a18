#pragma once

#include <functional>
#include <optional>

struct _XDisplay;

namespace rimo::test
{

/** A host's editor window on the X display of $DISPLAY, for a plug-in to open its
    editor into, with its own connection to the display. Make it before the
    plug-in's module starts: it readies a bare display for the module's windows.
    One thread; allocates; a display that cannot be opened throws
    std::runtime_error. */
class X11HostWindow
{
public:
    struct Size
    {
        int width = 0;
        int height = 0;
    };

    /** A window with its top-left corner at (x, y) of the screen. */
    explicit X11HostWindow (int x = 0, int y = 0);
    ~X11HostWindow();

    X11HostWindow (const X11HostWindow&) = delete;
    X11HostWindow& operator= (const X11HostWindow&) = delete;

    /** Makes the window width x height pixels, as a host fits its window to the
        editor rectangle. */
    void setSize (int width, int height);

    /** The X window id, what effEditOpen takes as its pointer. */
    unsigned long getWindowId() const noexcept { return window; }

    /** The size of the first window embedded in this one, once the display has
        handled every request so far; none while nothing is embedded. */
    std::optional<Size> getEmbeddedSize() const;

    /** getEmbeddedSize after each call of idle (the host's effEditIdle, through
        which the plug-in runs its messages), until a window is embedded or a
        second has passed. */
    std::optional<Size> waitForEmbeddedSize (const std::function<void()>& idle) const;

private:
    ::_XDisplay* display = nullptr;
    unsigned long window = 0;
};

} // namespace rimo::test
