#pragma once

struct _XDisplay;

namespace rimo::test
{

/** Another client of the X display of $DISPLAY, with its own connection, that
    frames a window as a window manager does and then destroys the frame with the
    window still inside, as a window manager that dies does, or a host that
    destroys its window before the plug-in's: the framed window goes with it, and
    its owner learns of that only later. One thread; a display that cannot be
    opened throws std::runtime_error. */
class X11FrameOwner
{
public:
    X11FrameOwner();
    /** Destroys what is left of its windows. */
    ~X11FrameOwner();

    X11FrameOwner (const X11FrameOwner&) = delete;
    X11FrameOwner& operator= (const X11FrameOwner&) = delete;

    /** A shown top-level window that bypasses no window management and is not
        other: a dialog or message box; 0 when there is none. */
    unsigned long findBoxOtherThan (unsigned long other) const;

    /** Puts window into a frame of its own, where it is. */
    void frame (unsigned long window);

    /** Destroys the frame and the window inside it. */
    void destroyFrame();

    /** Moves a top-level window of its own, which every client watching the
        screen's windows hears of. */
    void moveOwnWindow();

    /** Asks for the frame's place in the window tree after destroyFrame: its own
        X error. */
    void queryDestroyedFrame();

    ::_XDisplay* getDisplay() const noexcept { return display; }

private:
    ::_XDisplay* display = nullptr;
    unsigned long frameWindow = 0;
    unsigned long ownWindow = 0;
    int ownWindowX = 0;
};

} // namespace rimo::test
