#pragma once

#include <cstdint>
#include <string>

namespace rimo::files
{

/** Reads raw bytes from a positioned stream. Not synchronised: one thread at a
    time. Stored bytes are untrusted, so reads never fail; they return fewer bytes. */
class BinaryInputStream
{
public:
    virtual ~BinaryInputStream() = default;

    /** Copies up to count bytes from the position to destination and advances the
        position by the number returned; fewer (possibly 0) at the end, 0 for a
        count of 0 or less. The rest of destination is left as it was. */
    virtual std::int32_t read (void* destination, std::int32_t count) = 0;

    /** Moves the position; false, changing nothing, for a negative position. */
    virtual bool setPosition (std::int64_t position) = 0;

    /** The position in bytes from the start. */
    virtual std::int64_t getPosition() = 0;

    /** The number of bytes in the stream. */
    virtual std::int64_t getTotalLength() = 0;

    /** True. */
    virtual bool isOpen() { return true; }

    /** Does nothing. */
    virtual void close() {}

    /** Reads a 4-byte little-endian int32 length n, then n bytes, as a text (zero
        bytes kept; bytes a read does not deliver stay zero). A length beyond the
        bytes that remain, or a negative one, marks damage: the remaining bytes are
        returned instead, so a damaged length never allocates more than the stream
        holds. Allocates the text. */
    std::string readString();
};

} // namespace rimo::files
