/*
 * Turns the identifier into text and back, and compares two identifiers field by field. toString
 * writes each field as lowercase hexadecimal of a fixed width. fromString removes the dashes
 * first, then reads the pieces at fixed offsets in the remaining digits. Because the offsets are
 * fixed, the place of a dash in the input has no effect. A piece that stops early at a non-digit
 * does not move later offsets. For example, "1-2-3" becomes "123", data1 reads as 0x123, and data2
 * then starts at offset 8 past the end and throws.
 */
#include "framework/values/Guid.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace rimo
{
namespace
{
    void appendHex (std::string& text, std::uint64_t value, int digits)
    {
        static constexpr char hexDigits[] = "0123456789abcdef";
        // For 8 digits the shift runs 28, 24, ..., 0, so the most significant digit comes first.
        // Bits above the digit count are dropped.
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            text += hexDigits[(value >> shift) & 0xf];
    }

    int hexDigitValue (char c) noexcept
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads up to width digits at start, stopping at the first non-digit. Written out
    // rather than through std::stoul, which would also accept blanks, signs and "0x".
    std::uint32_t readHexPiece (const std::string& digits, std::size_t start, std::size_t width)
    {
        if (start >= digits.size())
            throw std::out_of_range ("Guid::fromString: text too short");

        // Only the first character of a piece must be a digit; later non-digits just end the
        // piece.
        if (hexDigitValue (digits[start]) < 0)
            throw std::invalid_argument ("Guid::fromString: not a hexadecimal digit");

        // A piece is at most width digits, at most 8 × 4 bits, so it fits in uint32. It is cut
        // short where the text ends.
        const auto end = std::min (digits.size(), start + width);
        std::uint32_t value = 0;
        for (auto i = start; i < end && hexDigitValue (digits[i]) >= 0; ++i)
            value = (value << 4) | static_cast<std::uint32_t> (hexDigitValue (digits[i]));
        return value;
    }
} // namespace

Guid::Guid (std::uint32_t first, std::uint16_t second, std::uint16_t third, std::uint64_t last) noexcept
    : data1 (first),
      data2 (second),
      data3 (third)
{
    // For last = 0x0102030405060708, data4[0] is 0x08 and data4[7] is 0x01, so toString prints
    // "0807060504030201".
    for (std::size_t i = 0; i < data4.size(); ++i)
        data4[i] = static_cast<std::uint8_t> (last >> (8 * i));
}

std::string Guid::toString() const
{
    std::string text;
    // 8 + 4 + 4 + 16 digits plus 3 dashes make 35 characters.
    text.reserve (35);
    appendHex (text, data1, 8);
    text += '-';
    appendHex (text, data2, 4);
    text += '-';
    appendHex (text, data3, 4);
    text += '-';
    for (auto byte : data4)
        appendHex (text, byte, 2);
    return text;
}

Guid Guid::fromString (const std::string& text)
{
    std::string digits;
    digits.reserve (text.size());
    std::copy_if (text.begin(), text.end(), std::back_inserter (digits), [] (char c) { return c != '-'; });

    Guid result;
    result.data1 = readHexPiece (digits, 0, 8);
    result.data2 = static_cast<std::uint16_t> (readHexPiece (digits, 8, 4));
    result.data3 = static_cast<std::uint16_t> (readHexPiece (digits, 12, 4));
    for (std::size_t i = 0; i < result.data4.size(); ++i)
        result.data4[i] = static_cast<std::uint8_t> (readHexPiece (digits, 16 + 2 * i, 2));
    return result;
}

bool Guid::operator== (const Guid& other) const noexcept
{
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3 && data4 == other.data4;
}

} // namespace rimo
