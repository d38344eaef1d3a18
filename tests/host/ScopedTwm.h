#pragma once

#include <string>
#include <sys/types.h>

struct _XDisplay;

namespace rimo::test
{

/** The twm window manager on the X display of $DISPLAY for the lifetime of the
    object: focus follows the pointer, new windows are placed without asking and
    get no title bar. X errors of the whole process are ignored meanwhile, as JUCE
    ignores them in an application of its own: windows vanish under other
    clients' queries. One instance at a time, on one thread; starting it throws
    std::runtime_error when twm cannot be started or does not take the display. */
class ScopedTwm
{
public:
    ScopedTwm();
    ~ScopedTwm();

    ScopedTwm (const ScopedTwm&) = delete;
    ScopedTwm& operator= (const ScopedTwm&) = delete;

    /** Whether twm has framed window (a top-level window id); waits up to a
        second for it. */
    bool waitUntilFramed (unsigned long window) const;

private:
    bool managesTheDisplay() const;
    void stop();

    ::_XDisplay* display = nullptr;
    std::string configFile;
    pid_t manager = -1;
};

} // namespace rimo::test
