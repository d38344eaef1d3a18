#pragma once

#include <cstdint>
#include <string>

namespace rimo::files
{

/** Writes raw bytes to a positioned stream. Not synchronised: one thread at a time. */
class BinaryOutputStream
{
public:
    virtual ~BinaryOutputStream() = default;

    /** Copies count bytes from source to the position and advances it; returns the
        bytes written (none for a count of 0 or less). May allocate; throws
        std::bad_alloc when memory runs out. */
    virtual std::int32_t write (const void* source, std::int32_t count) = 0;

    /** Does nothing. */
    virtual void flush() {}

    /** Moves the position; false, changing nothing, for a negative position. */
    virtual bool setPosition (std::int64_t position) = 0;

    /** The position in bytes from the start. */
    virtual std::int64_t getPosition() = 0;

    /** True. */
    virtual bool isOpen() { return true; }

    /** Does nothing. */
    virtual void close() {}

    /** Writes the form BinaryInputStream::readString reads: a 4-byte little-endian
        int32 length, then the bytes, no terminator. Throws std::length_error for a
        text longer than an int32 counts. May allocate. */
    void writeString (const std::string& text);
};

} // namespace rimo::files
