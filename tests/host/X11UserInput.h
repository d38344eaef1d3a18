#pragma once

#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace rimo::test
{

/** A user's pointer and keys on the X display of $DISPLAY, through the
    server's XTEST extension: the server reports them as it would a person's, so
    a plug-in's editor handles them as it handles real input. Each call returns
    once the server has taken it. One thread; allocates; a display that cannot be
    opened, or that has no XTEST, throws std::runtime_error. */
class X11UserInput
{
public:
    /** A window's place on the screen, in pixels. */
    struct Area
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    X11UserInput();
    /** Lets go of the button and of Shift when still held. */
    ~X11UserInput();

    X11UserInput (const X11UserInput&) = delete;
    X11UserInput& operator= (const X11UserInput&) = delete;

    /** Moves the pointer to screen position (x, y). */
    void moveTo (int x, int y);

    /** Presses and releases the left button where the pointer is. */
    void pressButton();
    void releaseButton();

    /** Presses and releases the left Shift key. */
    void pressShift();
    void releaseShift();

    /** Types text key by key: characters of keys pressed without Shift (digits,
        lower-case letters, '.', '-'). */
    void type (const std::string& text);

    /** Presses and releases Return. */
    void pressReturn();

    /** Keys that move through a value or a list. */
    enum class NavigationKey
    {
        up,
        down,
        left,
        right,
        pageUp
    };

    /** Presses and releases key. */
    void press (NavigationKey key);

    /** The shown windows that bypass window management (menus and tooltips),
        top-level on the screen. */
    std::vector<Area> findTemporaryWindows() const;

private:
    void pressKey (bool down);
    void tapKey (unsigned long keySymbol);

    ::_XDisplay* display = nullptr;
    bool buttonDown = false;
    bool shiftDown = false;
};

} // namespace rimo::test
