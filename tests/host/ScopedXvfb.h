#pragma once

#include <string>
#include <sys/types.h>

namespace rimo::test
{

/** A virtual X display of its own for the lifetime of the object: an Xvfb server
    on a free display number, with one screen of the given size and resolution.
    The server also ends when its last client leaves, so a test that crashes
    leaves none behind.
    One thread; starting it throws std::runtime_error when no server comes up. */
class ScopedXvfb
{
public:
    ScopedXvfb (int width, int height, int dpi);
    ~ScopedXvfb();

    ScopedXvfb (const ScopedXvfb&) = delete;
    ScopedXvfb& operator= (const ScopedXvfb&) = delete;

    /** What $DISPLAY names it by, such as ":5". */
    const std::string& getDisplayName() const noexcept { return displayName; }

private:
    void stop();

    pid_t server = -1;
    std::string displayName;
};

} // namespace rimo::test
