#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rimo
{

/** The 16-byte identifier of a processor type, as recorded in preset files. A plain
    value: copyable, comparable, usable from any thread. */
struct Guid
{
    /** The all-zero identifier. */
    Guid() noexcept = default;

    /** Identifier from its parts; the 8 bytes of last, lowest byte first, become
        data4[0] to data4[7]. */
    Guid (std::uint32_t first, std::uint16_t second, std::uint16_t third, std::uint64_t last) noexcept;

    /** Lowercase hexadecimal text of 35 characters, "xxxxxxxx-xxxx-xxxx-" then the
        16 digits of data4 without a dash. Allocates. */
    std::string toString() const;

    /** Reads an identifier from text: every "-" is dropped, then fixed positions of
        the rest are read as hexadecimal (8, 4 and 4 digits, then 2 per data4 byte),
        each piece up to its first non-digit. Locale-independent; allocates.
        Throws std::out_of_range when the text ends before a piece starts and
        std::invalid_argument when a piece does not begin with a hexadecimal digit
        (signs, blanks and "0x" prefixes included). */
    static Guid fromString (const std::string& text);

    bool operator== (const Guid& other) const noexcept;
    bool operator!= (const Guid& other) const noexcept { return ! (*this == other); }

    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4 {};
};

} // namespace rimo
