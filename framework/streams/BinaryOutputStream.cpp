/*
 * Writes a text as a 4-byte little-endian length followed by its bytes, the form readString
 * expects.
 */
#include "framework/streams/BinaryOutputStream.h"

#include <limits>
#include <stdexcept>

namespace rimo::files
{

void BinaryOutputStream::writeString (const std::string& text)
{
    // Rejecting longer texts keeps the length non-negative as an int32, so a reader does not take
    // it for damage.
    if (text.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        throw std::length_error ("BinaryOutputStream::writeString: text too long");

    const auto length = static_cast<std::uint32_t> (text.size());
    // Example: a length of 300 is written as the bytes 44, 1, 0, 0.
    const std::uint8_t lengthBytes[4] { static_cast<std::uint8_t> (length),
                                        static_cast<std::uint8_t> (length >> 8),
                                        static_cast<std::uint8_t> (length >> 16),
                                        static_cast<std::uint8_t> (length >> 24) };
    write (lengthBytes, static_cast<std::int32_t> (sizeof (lengthBytes)));
    write (text.data(), static_cast<std::int32_t> (length));
}

} // namespace rimo::files
