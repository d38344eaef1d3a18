/*
 * Encodes and decodes the host state chunk. encode writes the magic, the header fields, the
 * processor state bytes as given and a tagged preset name. decodeHeader and decodeBody each note
 * the stream position on entry and put it back on any failure, so the caller gets either a whole
 * value or an unmoved stream. decodeBody starts at the position just past the header. The
 * processor state has no length of its own, so its extent is found by letting ProcessorState parse
 * it and then rereading the bytes it went over.
 */
#include "host/StateChunk.h"

#include "framework/processor/ProcessorState.h"
#include "framework/streams/LittleEndian.h"
#include "framework/streams/MemoryStream.h"
#include "framework/values/Utf8.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace rimo
{
namespace
{
    using files::BinaryInputStream;

    // Only the upper bound is checked, because the stream's read and write take int32 counts and a
    // larger length must be refused before the cast.
    bool fitsInt32 (std::int64_t count)
    {
        return count <= std::numeric_limits<std::int32_t>::max();
    }

    /** The state stream's bytes; where ProcessorState stops reading is where the
        stream ends. */
    bool readProcessorState (BinaryInputStream& in, bool withCustomData, std::vector<std::uint8_t>& bytes)
    {
        // ProcessorState is parsed here only to find where the state ends. The parsed object is
        // thrown away and the bytes are read again from start.
        const auto start = in.getPosition();

        if (! audio::ProcessorState().read (in, withCustomData))
            return false;

        const auto length = in.getPosition() - start;

        if (! fitsInt32 (length))
            return false;

        bytes.resize (static_cast<std::size_t> (length));
        // Rewinding and rereading the same length leaves the position at the end of the state
        // again, ready for the name.
        in.setPosition (start);
        // A short read fails the state, and with it the whole body.
        return in.read (bytes.data(), static_cast<std::int32_t> (length)) == length;
    }

    juce::String readZeroTerminatedName (BinaryInputStream& in)
    {
        juce::String characters;

        // Each byte becomes the character with the same code, so 0xE9 gives U+00E9. Reading stops
        // at a zero byte, which is consumed, or at the end of the stream.
        for (std::uint8_t byte = 0; in.read (&byte, 1) == 1 && byte != 0;)
            characters += static_cast<juce::juce_wchar> (byte);

        return characters;
    }

    bool readPresetName (BinaryInputStream& in, StateChunk::Body& body)
    {
        const auto tagStart = in.getPosition();
        std::uint64_t tag = 0;

        if (! files::readLittleEndian (in, tag) || (tag != StateChunk::presetNameTag && tag != StateChunk::snapshotPresetNameTag))
        {
            // Fewer bytes than a tag, or another record after the state: no name,
            // and the state before them still stands.
            in.setPosition (tagStart);
            return true;
        }

        if (tag == StateChunk::snapshotPresetNameTag)
        {
            // The older form has no length to check, so it never fails.
            body.nameForm = StateChunk::NameForm::zeroTerminated;
            body.presetName = readZeroTerminatedName (in);
            return true;
        }

        std::string bytes;

        // A negative length, a length past the end or cut-off bytes fail the body, and decodeBody
        // then restores the position.
        if (! files::readLengthPrefixed (in, bytes))
            return false;

        body.nameForm = StateChunk::NameForm::lengthPrefixed;
        body.presetName = files::fromUtf8 (bytes);
        return true;
    }
} // namespace

std::vector<std::uint8_t> StateChunk::encode (const Header& header, const std::vector<std::uint8_t>& processorState,
                                              const juce::String& presetName)
{
    // The check comes before anything is written, so a state that is too long throws without
    // producing a partial chunk.
    if (! fitsInt32 (static_cast<std::int64_t> (processorState.size())))
        throw std::length_error ("Processor state too long");

    files::MemoryStream chunk;
    files::writeLittleEndian (chunk, magic);
    files::writeLittleEndian (chunk, header.productCode);
    files::writeLittleEndian (chunk, header.version);
    chunk.write (processorState.data(), static_cast<std::int32_t> (processorState.size()));
    files::writeLittleEndian (chunk, presetNameTag);
    // The name is written in the length-prefixed form that readPresetName reads back under
    // presetNameTag.
    chunk.writeString (presetName.toStdString());

    return { chunk.getData(), chunk.getData() + chunk.getTotalLength() };
}

std::optional<StateChunk::Header> StateChunk::decodeHeader (BinaryInputStream& in)
{
    const auto start = in.getPosition();
    std::int32_t chunkMagic = 0;
    Header header;

    // Evaluation stops at the first missing field or at a wrong magic, so nothing past the magic
    // is read for another chunk type.
    if (files::readLittleEndian (in, chunkMagic) && chunkMagic == magic && files::readLittleEndian (in, header.productCode)
        && files::readLittleEndian (in, header.version))
        return header;

    in.setPosition (start);
    return std::nullopt;
}

std::optional<StateChunk::Body> StateChunk::decodeBody (BinaryInputStream& in, bool withCustomData)
{
    const auto start = in.getPosition();
    Body body;

    // A failure in the name also discards the state that was already read, because the body is
    // accepted or refused as a whole.
    if (readProcessorState (in, withCustomData, body.processorState) && readPresetName (in, body))
        return body;

    in.setPosition (start);
    return std::nullopt;
}

} // namespace rimo
