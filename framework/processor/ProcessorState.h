#pragma once

#include "framework/processor/CustomDataItem.h"
#include "framework/streams/BinaryInputStream.h"
#include "framework/streams/BinaryOutputStream.h"

#include <cstdint>
#include <vector>

namespace rimo::audio
{

/** The content of a processor's state stream: its parameter entries and, for a
    processor with custom data, its named byte items.

    The stream has no header and no length of its own; it sits inside a larger
    record whose reader goes on right where this stream ends. All numbers are
    little-endian:
    - int32 N, then N entries of int32 index and float32 value;
    - only for processors with custom data: uint64 customDataTag, int32 M, then M
      items of int32 name length, the name bytes, int32 data length, the data bytes.

    A state is read whole before a processor applies any of it, so a damaged
    stream changes nothing. Message or set-up thread; reading and writing
    allocate. */
class ProcessorState
{
public:
    /** One stored parameter value. */
    struct Entry
    {
        std::int32_t index = 0;
        float value = 0.0f;
    };

    /** Marks the custom-data section. */
    static constexpr std::uint64_t customDataTag = 0x96A005EB045DD0AFull;

    /** Writes the stream at the stream's position: the entries, then, when
        withCustomData, the tag and customData. Throws std::length_error for a name
        or item longer than an int32 counts, and whatever the stream throws when
        memory runs out. */
    void write (files::BinaryOutputStream& stream, bool withCustomData) const;

    /** Reads a stream from the stream's position into this state, replacing its
        contents.

        With withCustomData the entries may be followed by the custom-data section;
        bytes after the entries that do not start with customDataTag (or fewer than
        8 of them) belong to the embedding record: the position is put back to the
        end of the entries and hasCustomData stays false.

        Damage (a short read, a negative entry or item count, a count or length
        beyond the bytes that remain) gives false, clears this state and puts the
        position back where it was. No count or length read from the stream
        allocates more than the stream holds. */
    bool read (files::BinaryInputStream& stream, bool withCustomData);

    /** Parameter entries in stream order; indices are as stored (the reader
        applies only those it knows). */
    std::vector<Entry> entries;

    /** True when a read found the custom-data section (possibly with no items). */
    bool hasCustomData = false;

    /** The custom-data items, each with a new stream positioned at 0. */
    std::vector<CustomDataItem> customData;

private:
    bool readEntries (files::BinaryInputStream& stream);
    bool readCustomData (files::BinaryInputStream& stream);
};

} // namespace rimo::audio
