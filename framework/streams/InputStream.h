#pragma once

namespace rimo::files
{

/** Marks a class as a source of bytes; BinaryInputStream carries the operations. */
class InputStream
{
protected:
    InputStream() = default;
    ~InputStream() = default;
};

} // namespace rimo::files
