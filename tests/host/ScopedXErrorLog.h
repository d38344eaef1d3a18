#pragma once

#include <string>
#include <vector>

struct _XDisplay;

namespace rimo::test
{

/** A host's X error handler for the lifetime of the object: it notes every X error
    of the process, on any connection, in place of the handler before it (Xlib's
    own, which ends the process, or ScopedTwm's, which ignores them), so a test can
    fail on an error instead of ending. One instance at a time, on one thread. */
class ScopedXErrorLog
{
public:
    struct Error
    {
        ::_XDisplay* display = nullptr;
        /** The error and the request's names, and the window, as Xlib tells them. */
        std::string text;
    };

    ScopedXErrorLog();
    ~ScopedXErrorLog();

    ScopedXErrorLog (const ScopedXErrorLog&) = delete;
    ScopedXErrorLog& operator= (const ScopedXErrorLog&) = delete;

    /** The errors noted so far, oldest first. */
    const std::vector<Error>& getErrors() const noexcept;

    /** The texts of the errors noted, apart from those on the connection
        apartFrom, one a line, for a test's message; empty when there are none. */
    std::string describeErrors (const ::_XDisplay* apartFrom = nullptr) const;
};

} // namespace rimo::test
