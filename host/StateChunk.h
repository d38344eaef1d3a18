#pragma once

#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/streams/BinaryInputStream.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace rimo
{

/** The bytes of the host state chunk and the values they hold, without a
    processor. All numbers are little-endian:
    - the header: magic, the product code and a version number (int32 each);
    - the processor's state stream (audio::ProcessorState), which has no length
      of its own: it ends where ProcessorState stops reading;
    - the preset name: presetNameTag, an int32 length and the name's UTF-8 bytes;
      or, in the older form, snapshotPresetNameTag and the name's single-byte
      characters up to a zero byte or the end; or no name at all.

    The bytes come from outside (host projects), so decoding bounds every count
    and length by the bytes left and refuses damage whole. Any thread, one
    stream at a time; allocates. */
class StateChunk
{
public:
    /** The chunk's first field: the characters RIMO read as a big-endian number. */
    static constexpr std::int32_t magic = 0x52494d4f;
    /** Marks the length-prefixed UTF-8 preset name after the processor state. */
    static constexpr std::uint64_t presetNameTag = 0x8704af4a0943473full;
    /** Marks the older form: the name as single-byte characters up to a zero byte. */
    static constexpr std::uint64_t snapshotPresetNameTag = ProcessorSettingsManager::snapshotPresetNameTag;
    /** The bytes of the header. */
    static constexpr std::int64_t headerBytes = 12;

    /** The header's fields after the magic. */
    struct Header
    {
        std::int32_t productCode = 0;
        std::int32_t version = 0;
    };

    /** How the preset name follows the processor state. */
    enum class NameForm
    {
        /** No name: nothing, fewer bytes than a tag, or another record's tag. */
        none,
        /** presetNameTag, int32 length, UTF-8. */
        lengthPrefixed,
        /** snapshotPresetNameTag, single-byte characters, zero byte. */
        zeroTerminated
    };

    /** What follows the header. */
    struct Body
    {
        /** The processor state stream's bytes, exactly. */
        std::vector<std::uint8_t> processorState;
        NameForm nameForm = NameForm::none;
        /** Empty for NameForm::none; invalid UTF-8 is repaired with U+FFFD. */
        juce::String presetName;
    };

    /** A whole chunk: the header, processorState as it is and presetName in the
        length-prefixed form. Throws std::length_error for a state or name longer
        than an int32 counts. Allocates. */
    static std::vector<std::uint8_t> encode (const Header& header, const std::vector<std::uint8_t>& processorState,
                                             const juce::String& presetName);

    /** Reads the header at in's position. Nothing, with the position put back, for
        fewer than headerBytes bytes or another magic. Does not allocate. */
    static std::optional<Header> decodeHeader (files::BinaryInputStream& in);

    /** Reads what follows the header from in's position: a processor state that
        ProcessorState::read accepts (withCustomData: the processor has custom
        data), then the name. Bytes after a name are left unread; after no name
        the position stands at the end of the state. Nothing, with the position
        put back, for a damaged state, or for a name tag whose length is negative,
        passes the end or is cut off. Allocates. */
    static std::optional<Body> decodeBody (files::BinaryInputStream& in, bool withCustomData);
};

} // namespace rimo
