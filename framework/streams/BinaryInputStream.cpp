/*
 * Reads a length-prefixed text, bounding the length by the bytes left so that a damaged prefix
 * cannot ask for more than the stream holds.
 */
#include "framework/streams/BinaryInputStream.h"

#include <algorithm>
#include <cstdint>

namespace rimo::files
{

std::string BinaryInputStream::readString()
{
    std::uint8_t lengthBytes[4] {};
    read (lengthBytes, static_cast<std::int32_t> (sizeof (lengthBytes)));

    // Bytes combine lowest first. A stored value of 2^31 or above turns negative in the cast and
    // is then treated as damage.
    const auto length = static_cast<std::int32_t> (static_cast<std::uint32_t> (lengthBytes[0])
                                                   | static_cast<std::uint32_t> (lengthBytes[1]) << 8
                                                   | static_cast<std::uint32_t> (lengthBytes[2]) << 16
                                                   | static_cast<std::uint32_t> (lengthBytes[3]) << 24);

    // A damaged length reads what is there (up to one read's count) instead.
    const auto remaining = std::clamp<std::int64_t> (getTotalLength() - getPosition(), 0, INT32_MAX);
    // Example: a stored length of 1000 with 10 bytes left reads and returns those 10.
    const auto count = (length < 0 || length > remaining) ? static_cast<std::int32_t> (remaining) : length;

    std::string text (static_cast<std::size_t> (count), '\0');
    read (text.data(), count);
    return text;
}

} // namespace rimo::files
