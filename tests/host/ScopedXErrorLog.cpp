/*
 * Replaces the process's Xlib error handler for the object's lifetime with one that records each
 * error as text, in a file-level list that all instances share; the destructor puts back whichever
 * handler was installed before.
 */
#include "tests/host/ScopedXErrorLog.h"

#include <X11/Xlib.h>

#include <sstream>
#include <string>

namespace rimo::test
{
namespace
{
    XErrorHandler handlerBefore = nullptr;
    std::vector<ScopedXErrorLog::Error> errors;

    // Read while the connection is open: a plug-in's may close before the test looks.
    std::string describe (Display* display, const XErrorEvent& event)
    {
        // Zeroed so both names stay terminated; a request code with no database entry reads as an
        // extension's request.
        char request[64] = {};
        char code[64] = {};
        XGetErrorDatabaseText (display, "XRequest", std::to_string (event.request_code).c_str(), "an extension's request",
                               request, sizeof (request));
        XGetErrorText (display, event.error_code, code, sizeof (code));
        std::ostringstream text;
        text << code << " for " << request << " on window 0x" << std::hex << event.resourceid;
        return text.str();
    }

    int noteError (Display* display, XErrorEvent* event)
    {
        errors.push_back ({ display, describe (display, *event) });
        return 0;
    }
} // namespace

ScopedXErrorLog::ScopedXErrorLog()
{
    // Errors left by an earlier instance are dropped, so each log starts empty.
    errors.clear();
    handlerBefore = XSetErrorHandler (noteError);
}

ScopedXErrorLog::~ScopedXErrorLog()
{
    XSetErrorHandler (handlerBefore);
}

const std::vector<ScopedXErrorLog::Error>& ScopedXErrorLog::getErrors() const noexcept
{
    return errors;
}

std::string ScopedXErrorLog::describeErrors (const ::_XDisplay* apartFrom) const
{
    std::string text;

    for (const auto& error : errors)
        if (error.display != apartFrom)
            text += error.text + "\n";

    return text;
}

} // namespace rimo::test
