#include "framework/processor/ProcessorState.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace rimo::audio
{
namespace
{
    using files::BinaryInputStream;
    using files::BinaryOutputStream;

    // Byte by byte, so the stored form is little-endian whatever the machine.
    template <typename Unsigned>
    void writeUnsigned (BinaryOutputStream& stream, Unsigned value)
    {
        std::uint8_t bytes[sizeof (Unsigned)] {};

        for (std::size_t i = 0; i < sizeof (Unsigned); ++i)
            bytes[i] = static_cast<std::uint8_t> (value >> (8 * i));

        stream.write (bytes, static_cast<std::int32_t> (sizeof (bytes)));
    }

    template <typename Unsigned>
    bool readUnsigned (BinaryInputStream& stream, Unsigned& value)
    {
        std::uint8_t bytes[sizeof (Unsigned)] {};

        if (stream.read (bytes, static_cast<std::int32_t> (sizeof (bytes))) != static_cast<std::int32_t> (sizeof (bytes)))
            return false;

        value = 0;

        for (std::size_t i = 0; i < sizeof (Unsigned); ++i)
            value = static_cast<Unsigned> (value | static_cast<Unsigned> (bytes[i]) << (8 * i));

        return true;
    }

    void writeInt32 (BinaryOutputStream& stream, std::int32_t value)
    {
        writeUnsigned (stream, static_cast<std::uint32_t> (value));
    }

    bool readInt32 (BinaryInputStream& stream, std::int32_t& value)
    {
        std::uint32_t bits = 0;
        const bool complete = readUnsigned (stream, bits);
        value = static_cast<std::int32_t> (bits);
        return complete;
    }

    void writeFloat (BinaryOutputStream& stream, float value)
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        writeUnsigned (stream, bits);
    }

    bool readFloat (BinaryInputStream& stream, float& value)
    {
        std::uint32_t bits = 0;
        const bool complete = readUnsigned (stream, bits);
        std::memcpy (&value, &bits, sizeof (value));
        return complete;
    }

    /** An int32 length, then the bytes. */
    void writeBlock (BinaryOutputStream& stream, const void* bytes, std::int64_t length)
    {
        if (length > std::numeric_limits<std::int32_t>::max())
            throw std::length_error ("State item too long");

        writeInt32 (stream, static_cast<std::int32_t> (length));
        stream.write (bytes, static_cast<std::int32_t> (length));
    }

    std::int64_t bytesLeft (BinaryInputStream& stream)
    {
        return std::max<std::int64_t> (0, stream.getTotalLength() - stream.getPosition());
    }

    /** A count of elements that each take at least bytesPerElement further bytes:
        damage when negative or when the rest of the stream cannot hold them. */
    bool readCount (BinaryInputStream& stream, std::int64_t bytesPerElement, std::int32_t& count)
    {
        return readInt32 (stream, count) && count >= 0 && count <= bytesLeft (stream) / bytesPerElement;
    }

    bool readBlock (BinaryInputStream& stream, std::string& bytes)
    {
        std::int32_t length = 0;

        if (! readCount (stream, 1, length))
            return false;

        bytes.assign (static_cast<std::size_t> (length), '\0');
        return stream.read (bytes.data(), length) == length;
    }

    // Per entry: index and value; per item at least its two lengths.
    constexpr std::int64_t entryBytes = 8;
    constexpr std::int64_t smallestItemBytes = 8;
} // namespace

void ProcessorState::write (BinaryOutputStream& stream, bool withCustomData) const
{
    if (entries.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        throw std::length_error ("Too many state entries");

    writeInt32 (stream, static_cast<std::int32_t> (entries.size()));

    for (const auto& entry : entries)
    {
        writeInt32 (stream, entry.index);
        writeFloat (stream, entry.value);
    }

    if (! withCustomData)
        return;

    if (customData.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        throw std::length_error ("Too many custom-data items");

    writeUnsigned (stream, customDataTag);
    writeInt32 (stream, static_cast<std::int32_t> (customData.size()));

    for (const auto& item : customData)
    {
        writeBlock (stream, item.name.data(), static_cast<std::int64_t> (item.name.size()));

        if (item.data != nullptr)
            writeBlock (stream, item.data->getData(), item.data->getTotalLength());
        else
            writeBlock (stream, nullptr, 0);
    }
}

bool ProcessorState::read (BinaryInputStream& stream, bool withCustomData)
{
    const auto start = stream.getPosition();
    *this = ProcessorState();

    if (readEntries (stream) && (! withCustomData || readCustomData (stream)))
        return true;

    *this = ProcessorState();
    stream.setPosition (start);
    return false;
}

bool ProcessorState::readEntries (BinaryInputStream& stream)
{
    std::int32_t count = 0;

    if (! readCount (stream, entryBytes, count))
        return false;

    entries.resize (static_cast<std::size_t> (count));

    for (auto& entry : entries)
        if (! readInt32 (stream, entry.index) || ! readFloat (stream, entry.value))
            return false;

    return true;
}

bool ProcessorState::readCustomData (BinaryInputStream& stream)
{
    const auto afterEntries = stream.getPosition();

    if (afterEntries >= stream.getTotalLength())
        return true;

    std::uint64_t tag = 0;

    if (! readUnsigned (stream, tag) || tag != customDataTag)
    {
        // Not ours: the embedding record's trailer starts here.
        stream.setPosition (afterEntries);
        return true;
    }

    std::int32_t count = 0;

    if (! readCount (stream, smallestItemBytes, count))
        return false;

    hasCustomData = true;

    for (std::int32_t i = 0; i < count; ++i)
    {
        CustomDataItem item;
        std::string bytes;

        if (! readBlock (stream, item.name) || ! readBlock (stream, bytes))
            return false;

        item.data = std::make_shared<files::MemoryStream>();
        item.data->write (bytes.data(), static_cast<std::int32_t> (bytes.size()));
        item.data->setPosition (0);
        customData.push_back (std::move (item));
    }

    return true;
}

} // namespace rimo::audio
