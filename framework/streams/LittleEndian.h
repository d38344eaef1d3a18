#pragma once

#include "framework/streams/BinaryInputStream.h"
#include "framework/streams/BinaryOutputStream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace rimo::files
{

/** Stored integers are little-endian whatever the machine, byte by byte. Any
    thread, one stream at a time; nothing here allocates but the bytes of
    readLengthPrefixed. */

/** Writes value's sizeof (Integer) bytes, lowest first. */
template <typename Integer>
void writeLittleEndian (BinaryOutputStream& stream, Integer value)
{
    static_assert (std::is_integral_v<Integer>);
    std::array<std::uint8_t, sizeof (Integer)> bytes {};
    auto bits = static_cast<std::make_unsigned_t<Integer>> (value);

    for (auto& byte : bytes)
    {
        byte = static_cast<std::uint8_t> (bits & 0xff);
        bits = static_cast<std::make_unsigned_t<Integer>> (bits >> 8);
    }

    stream.write (bytes.data(), static_cast<std::int32_t> (bytes.size()));
}

/** Reads what writeLittleEndian wrote; false, with value untouched, when fewer
    than sizeof (Integer) bytes are left (those few are consumed). */
template <typename Integer>
bool readLittleEndian (BinaryInputStream& stream, Integer& value)
{
    static_assert (std::is_integral_v<Integer>);
    std::array<std::uint8_t, sizeof (Integer)> bytes {};

    if (stream.read (bytes.data(), static_cast<std::int32_t> (bytes.size())) != static_cast<std::int32_t> (bytes.size()))
        return false;

    std::make_unsigned_t<Integer> bits = 0;

    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
        bits = static_cast<std::make_unsigned_t<Integer>> ((bits << 8) | *byte);

    value = static_cast<Integer> (bits);
    return true;
}

/** The bytes between the position and the end; never negative. */
inline std::int64_t bytesLeft (BinaryInputStream& stream)
{
    return std::max<std::int64_t> (0, stream.getTotalLength() - stream.getPosition());
}

/** An int32 length and that many bytes into bytes. False for a length that is
    negative or passes the end, so a damaged length never allocates beyond the
    stream. Allocates the bytes. */
inline bool readLengthPrefixed (BinaryInputStream& stream, std::string& bytes)
{
    std::int32_t length = 0;

    if (! readLittleEndian (stream, length) || length < 0 || length > bytesLeft (stream))
        return false;

    bytes.assign (static_cast<std::size_t> (length), '\0');
    return stream.read (bytes.data(), length) == length;
}

} // namespace rimo::files
