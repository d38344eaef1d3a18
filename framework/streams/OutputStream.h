#pragma once

namespace rimo::files
{

/** Marks a class as a sink of bytes; BinaryOutputStream carries the operations. */
class OutputStream
{
protected:
    OutputStream() = default;
    ~OutputStream() = default;
};

} // namespace rimo::files
