/*
 * Writes a processor's parameter entries, and optionally its named custom-data items, to a
 * little-endian binary stream, and parses them back. write puts out the entry count and the
 * (index, value) pairs, then, when asked, the tag, the item count and two length-prefixed blocks
 * per item. read clears the state and calls readEntries and then readCustomData. On any failure it
 * clears the state again and rewinds to where it started, so a caller gets either a whole state or
 * none.
 */
#include "framework/processor/ProcessorState.h"

#include "framework/streams/LittleEndian.h"
#include "framework/streams/MemoryStream.h"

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

    void writeFloat (BinaryOutputStream& stream, float value)
    {
        // memcpy moves the float's bit pattern into an integer without breaking aliasing rules, so
        // the exact four bytes go out little-endian.
        std::uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        files::writeLittleEndian (stream, bits);
    }

    bool readFloat (BinaryInputStream& stream, float& value)
    {
        std::uint32_t bits = 0;
        const bool complete = files::readLittleEndian (stream, bits);
        // The bits are copied back even after a short read; callers throw the value away when the
        // result is false.
        std::memcpy (&value, &bits, sizeof (value));
        return complete;
    }

    /** An int32 length, then the bytes. */
    void writeBlock (BinaryOutputStream& stream, const void* bytes, std::int64_t length)
    {
        // Taking the length as int64 lets a block larger than the int32 prefix can hold throw here
        // instead of wrapping to a wrong prefix.
        if (length > std::numeric_limits<std::int32_t>::max())
            throw std::length_error ("State item too long");

        files::writeLittleEndian (stream, static_cast<std::int32_t> (length));
        stream.write (bytes, static_cast<std::int32_t> (length));
    }

    /** A count of elements that each take at least bytesPerElement further bytes:
        damage when negative or when the rest of the stream cannot hold them. */
    bool readCount (BinaryInputStream& stream, std::int64_t bytesPerElement, std::int32_t& count)
    {
        // Example: with 20 bytes left and 8 bytes per element, 20 / 8 = 2, so a count of 2 passes
        // and 3 fails. The resize in readEntries therefore never asks for more than the stream
        // could fill.
        return files::readLittleEndian (stream, count) && count >= 0 && count <= files::bytesLeft (stream) / bytesPerElement;
    }

    // Per entry: index and value; per item at least its two lengths.
    constexpr std::int64_t entryBytes = 8;
    // Even an item whose name and data are both empty still takes its two int32 lengths, which is
    // 8 bytes.
    constexpr std::int64_t smallestItemBytes = 8;
} // namespace

void ProcessorState::write (BinaryOutputStream& stream, bool withCustomData) const
{
    // Checked before the int32 cast, so the count written always matches the entries that follow.
    if (entries.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        throw std::length_error ("Too many state entries");

    files::writeLittleEndian (stream, static_cast<std::int32_t> (entries.size()));

    for (const auto& entry : entries)
    {
        files::writeLittleEndian (stream, entry.index);
        writeFloat (stream, entry.value);
    }

    // Without custom data the stream ends right after the entries, with no tag.
    if (! withCustomData)
        return;

    if (customData.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        throw std::length_error ("Too many custom-data items");

    files::writeLittleEndian (stream, customDataTag);
    files::writeLittleEndian (stream, static_cast<std::int32_t> (customData.size()));

    for (const auto& item : customData)
    {
        writeBlock (stream, item.name.data(), static_cast<std::int64_t> (item.name.size()));

        // An item with no data stream is written as a zero-length block and reads back with an
        // empty one.
        if (item.data != nullptr)
            writeBlock (stream, item.data->getData(), item.data->getTotalLength());
        else
            writeBlock (stream, nullptr, 0);
    }
}

bool ProcessorState::read (BinaryInputStream& stream, bool withCustomData)
{
    // Kept so that a failed read can put the position back.
    const auto start = stream.getPosition();
    *this = ProcessorState();

    // The custom data is read only when the entries succeed and withCustomData is set.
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

    // The count has already been bounded by the bytes left, so this allocation is limited by the
    // stream's size.
    entries.resize (static_cast<std::size_t> (count));

    for (auto& entry : entries)
        if (! files::readLittleEndian (stream, entry.index) || ! readFloat (stream, entry.value))
            return false;

    return true;
}

bool ProcessorState::readCustomData (BinaryInputStream& stream)
{
    const auto afterEntries = stream.getPosition();

    // When nothing follows the entries there is no custom-data section; this is not damage, and
    // hasCustomData stays false.
    if (afterEntries >= stream.getTotalLength())
        return true;

    std::uint64_t tag = 0;

    // A tag that is too short or different leads to a rewind and success rather than failure.
    if (! files::readLittleEndian (stream, tag) || tag != customDataTag)
    {
        // Not ours: the embedding record's trailer starts here.
        stream.setPosition (afterEntries);
        return true;
    }

    std::int32_t count = 0;

    if (! readCount (stream, smallestItemBytes, count))
        return false;

    // Set before the items are read; if an item fails, read resets the whole state anyway.
    hasCustomData = true;

    for (std::int32_t i = 0; i < count; ++i)
    {
        CustomDataItem item;
        std::string bytes;

        // A failure on either block fails the whole read, which then clears the state and rewinds.
        if (! files::readLengthPrefixed (stream, item.name) || ! files::readLengthPrefixed (stream, bytes))
            return false;

        item.data = files::makeMemoryStream (bytes.data(), bytes.size());
        customData.push_back (std::move (item));
    }

    return true;
}

} // namespace rimo::audio
