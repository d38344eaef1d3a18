/*
 * Tests the StateChunk codec against chunks built byte by byte with ChunkBuilder. A chunk is a
 * 12-byte header (magic, product code, version) and then a body: the processor state (an entry
 * count, then an int32 index and a float per entry), optional custom data, and a preset name. The
 * name can come length-prefixed after one tag, zero-terminated after an older tag, or not at all.
 * The tests pin the exact bytes that encode writes and that decoding gives back what it encoded.
 * They list every body form the decoder accepts and where it leaves the stream. Every cut of a
 * small chunk and every bad count or length is either read or refused whole, with the stream put
 * back.
 */
#include "host/StateChunk.h"

#include "framework/streams/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace rimo
{
namespace
{
    using Bytes = std::vector<std::uint8_t>;
    using NameForm = StateChunk::NameForm;

    /** Builds chunks byte by byte, little-endian, independently of the codec. */
    struct ChunkBuilder
    {
        // The int32 goes through uint32 so a negative value keeps its two's-complement bits: int32
        // (-1) writes ff ff ff ff.
        ChunkBuilder& int32 (std::int32_t value) { return unsignedValue (static_cast<std::uint32_t> (value), 4); }
        ChunkBuilder& uint64 (std::uint64_t value) { return unsignedValue (value, 8); }

        ChunkBuilder& raw (const Bytes& more)
        {
            bytes.insert (bytes.end(), more.begin(), more.end());
            return *this;
        }

        ChunkBuilder& text (const std::string& characters)
        {
            bytes.insert (bytes.end(), characters.begin(), characters.end());
            return *this;
        }

        ChunkBuilder& name (const std::string& utf8)
        {
            // Tag, length and bytes make 12 + n bytes, so "New" takes 15. The length counts UTF-8
            // bytes, not characters.
            return uint64 (StateChunk::presetNameTag).int32 (static_cast<std::int32_t> (utf8.size())).text (utf8);
        }

        ChunkBuilder& unsignedValue (std::uint64_t value, int width)
        {
            // Least significant byte first: int32 (3) writes 03 00 00 00.
            for (int i = 0; i < width; ++i)
                bytes.push_back (static_cast<std::uint8_t> (value >> (8 * i)));

            return *this;
        }

        Bytes bytes;
    };

    constexpr std::int32_t brink = 0x42524e4b;
    // Only the decoder's handling of this tag is tested: with withCustomData on, it starts the
    // custom-data section.
    constexpr std::uint64_t customDataTag = 0x96A005EB045DD0AFull;
    constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

    /** RIMO, BRNK and 1.0.59 as they stand in a chunk. */
    const Bytes brinkHeader { 0x4f, 0x4d, 0x49, 0x52, 0x4b, 0x4e, 0x52, 0x42, 0x3b, 0x00, 0x01, 0x00 };

    /** Two entries: index 0 at 1.0f, index 1 at -2.0f. */
    const Bytes twoEntries { 0x02, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f,
                             0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0 };

    /** twoEntries and a custom-data section of one item "gain" with bytes 1 2 3. */
    const Bytes withItem = ChunkBuilder()
                               .raw (twoEntries)
                               .uint64 (customDataTag)
                               .int32 (1)
                               .int32 (4)
                               .text ("gain")
                               .int32 (3)
                               .raw ({ 1, 2, 3 })
                               .bytes;

    // The little-endian bytes of presetNameTag, since encode's output must match
    // ChunkBuilder::name.
    const Bytes nameTagBytes { 0x3f, 0x47, 0x43, 0x09, 0x4a, 0xaf, 0x04, 0x87 };
    const Bytes snapshotTagBytes { 0x3e, 0x47, 0x43, 0x09, 0x4a, 0xaf, 0x04, 0x87 };

    /** What decoding a whole chunk gave, and where the stream stood after it. */
    struct Decoded
    {
        std::optional<StateChunk::Header> header;
        std::optional<StateChunk::Body> body;
        std::int64_t position = 0;
    };

    // The body is decoded only after a header was read, and position reports where the stream
    // ended up after both steps.
    Decoded decode (const Bytes& chunk, bool withCustomData = false)
    {
        const auto stream = files::makeMemoryStream (chunk.data(), chunk.size());
        Decoded decoded;
        decoded.header = StateChunk::decodeHeader (*stream);

        if (decoded.header.has_value())
            decoded.body = StateChunk::decodeBody (*stream, withCustomData);

        decoded.position = stream->getPosition();
        return decoded;
    }

    // Decodes a body from its own stream, so positions count from the start of the body, not the
    // chunk.
    std::optional<StateChunk::Body> decodeBody (const Bytes& body, bool withCustomData, std::int64_t& position)
    {
        const auto stream = files::makeMemoryStream (body.data(), body.size());
        auto decoded = StateChunk::decodeBody (*stream, withCustomData);
        position = stream->getPosition();
        return decoded;
    }

    juce::String utf8 (const char* bytes)
    {
        return juce::String::fromUTF8 (bytes);
    }
} // namespace

//==============================================================================
TEST (StateChunkTest, EncodesTheHeaderTheStateAndTheNameByteForByte)
{
    const struct
    {
        const char* what;
        juce::String name;
        Bytes nameBytes;
    } cases[] = {
        { "an ASCII name", "Reset", { 5, 0, 0, 0, 'R', 'e', 's', 'e', 't' } },
        { "an empty name", "", { 0, 0, 0, 0 } },
        { "a name beyond ASCII, as UTF-8", utf8 ("W\xc3\xa4rme"), { 6, 0, 0, 0, 'W', 0xc3, 0xa4, 'r', 'm', 'e' } },
    };

    for (const auto& c : cases)
    {
        const auto expected = ChunkBuilder().raw (brinkHeader).raw (twoEntries).raw (nameTagBytes).raw (c.nameBytes).bytes;
        // Checked across names, the encoder writes the header, the state unchanged, then the
        // length-prefixed name. "Wärme" takes six bytes because ä needs two in UTF-8.
        EXPECT_EQ (StateChunk::encode ({ brink, 65595 }, twoEntries, c.name), expected) << c.what;
    }
}

TEST (StateChunkTest, DecodesWhatItEncodes)
{
    const struct
    {
        const char* what;
        StateChunk::Header header;
        Bytes state;
        bool withCustomData;
        juce::String name;
    } cases[] = {
        { "this product", { brink, 65595 }, twoEntries, false, "Warm" },
        { "another product and a negative version", { 0x41424344, -7 }, twoEntries, false, "Warm" },
        { "custom data", { brink, 65595 }, withItem, true, "Warm" },
        { "no entries", { brink, 65595 }, { 0, 0, 0, 0 }, false, "Warm" },
        { "an empty name", { brink, 65595 }, twoEntries, false, "" },
        { "a name beyond the Basic Multilingual Plane", { brink, 65595 }, twoEntries, false, utf8 ("W\xc3\xa4rme \xf0\x9f\x8e\xb8") },
    };

    for (const auto& c : cases)
    {
        const auto chunk = StateChunk::encode (c.header, c.state, c.name);
        const auto decoded = decode (chunk, c.withCustomData);

        ASSERT_TRUE (decoded.header.has_value()) << c.what;
        EXPECT_EQ (decoded.header->productCode, c.header.productCode) << c.what;
        EXPECT_EQ (decoded.header->version, c.header.version) << c.what;
        ASSERT_TRUE (decoded.body.has_value()) << c.what;
        EXPECT_EQ (decoded.body->processorState, c.state) << c.what;
        EXPECT_EQ (decoded.body->nameForm, NameForm::lengthPrefixed) << c.what;
        EXPECT_EQ (decoded.body->presetName, c.name) << c.what;
        // Decoding must use up the whole chunk, leaving nothing unread.
        EXPECT_EQ (decoded.position, static_cast<std::int64_t> (chunk.size())) << c.what;
    }
}

TEST (StateChunkTest, DecodesEveryAcceptedFormOfTheBody)
{
    const auto r = juce::String::charToString (0xfffd);
    // twoEntries is 20 bytes: a 4-byte count and two 8-byte entries. So stateEnd is 20 and named
    // ends at 35.
    const auto stateEnd = static_cast<std::int64_t> (twoEntries.size());

    struct Case
    {
        std::string what;
        Bytes body;
        bool withCustomData;
        Bytes state;
        NameForm form;
        juce::String name;
        std::int64_t position;
    };

    const auto entriesAnd = [] (const Bytes& more) { return ChunkBuilder().raw (twoEntries).raw (more).bytes; };
    const auto named = ChunkBuilder().raw (twoEntries).name ("New").bytes;
    const auto namedEnd = static_cast<std::int64_t> (named.size());

    // Each position is where the decoder must leave the stream. For the empty name it is 20 + 12;
    // for the four-byte "A\x80B\xc3" it is 20 + 16; for "ab\0cd" all 17 bytes are used though the
    // name stops at "ab".
    std::vector<Case> cases {
        { "a length-prefixed name", named, false, twoEntries, NameForm::lengthPrefixed, "New", namedEnd },
        { "an empty length-prefixed name", ChunkBuilder().raw (twoEntries).name ("").bytes, false, twoEntries,
          NameForm::lengthPrefixed, "", stateEnd + 12 },
        { "bytes after the name are left", entriesAnd (ChunkBuilder().name ("New").text ("xyz").bytes), false, twoEntries,
          NameForm::lengthPrefixed, "New", namedEnd },
        { "an invalid UTF-8 name, repaired", ChunkBuilder().raw (twoEntries).name ("A\x80"
                                                                                   "B\xc3")
                                                 .bytes,
          false, twoEntries,
          NameForm::lengthPrefixed, "A" + r + "B" + r, stateEnd + 16 },
        { "a UTF-8 name up to its zero byte", ChunkBuilder().raw (twoEntries).name (std::string ("ab\0cd", 5)).bytes, false,
          twoEntries, NameForm::lengthPrefixed, "ab", stateEnd + 17 },
        { "the older form up to its zero byte", entriesAnd (ChunkBuilder().raw (snapshotTagBytes).text ("Old \xe9").raw ({ 0, 'x', 'y' }).bytes),
          false, twoEntries, NameForm::zeroTerminated, utf8 ("Old \xc3\xa9"), stateEnd + 14 },
        { "the older form up to the end", entriesAnd (ChunkBuilder().raw (snapshotTagBytes).text ("Old \xe9").bytes), false,
          twoEntries, NameForm::zeroTerminated, utf8 ("Old \xc3\xa9"), stateEnd + 13 },
        { "the older form, empty", entriesAnd (snapshotTagBytes), false, twoEntries, NameForm::zeroTerminated, "", stateEnd + 8 },
        { "the state alone", twoEntries, false, twoEntries, NameForm::none, "", stateEnd },
        { "another record after the state", entriesAnd ({ 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 9, 9 }), false,
          twoEntries, NameForm::none, "", stateEnd },
        { "custom data, then the name", ChunkBuilder().raw (withItem).name ("New").bytes, true, withItem,
          NameForm::lengthPrefixed, "New", static_cast<std::int64_t> (withItem.size()) + 15 },
        { "custom data where the processor has none: another record", ChunkBuilder().raw (withItem).name ("New").bytes,
          false, twoEntries, NameForm::none, "", stateEnd },
    };

    // A partial tag is no tag: the state stands and the name stays.
    for (std::size_t extra = 1; extra < 8; ++extra)
        cases.push_back ({ "the state and " + std::to_string (extra) + " bytes of a tag",
                           Bytes (named.begin(), named.begin() + stateEnd + static_cast<std::ptrdiff_t> (extra)), false,
                           twoEntries, NameForm::none, "", stateEnd });

    for (const auto& c : cases)
    {
        std::int64_t position = -1;
        const auto body = decodeBody (c.body, c.withCustomData, position);

        ASSERT_TRUE (body.has_value()) << c.what;
        EXPECT_EQ (body->processorState, c.state) << c.what;
        EXPECT_EQ (body->nameForm, c.form) << c.what;
        EXPECT_EQ (body->presetName, c.name) << c.what;
        EXPECT_EQ (position, c.position) << c.what;
    }
}

TEST (StateChunkTest, ReadsTheHeaderFieldsAndRefusesAnotherMagic)
{
    const struct
    {
        const char* what;
        Bytes bytes;
        std::optional<StateChunk::Header> header;
    } cases[] = {
        { "this product", brinkHeader, StateChunk::Header { brink, 65595 } },
        { "another product and version", ChunkBuilder().int32 (StateChunk::magic).int32 (0x41424344).int32 (-1).bytes,
          StateChunk::Header { 0x41424344, -1 } },
        { "the magic in big-endian order", ChunkBuilder().raw ({ 0x52, 0x49, 0x4d, 0x4f }).int32 (brink).int32 (65595).bytes,
          std::nullopt },
        { "the magic one off", ChunkBuilder().int32 (StateChunk::magic - 1).int32 (brink).int32 (65595).bytes, std::nullopt },
        { "one byte short", Bytes (brinkHeader.begin(), brinkHeader.end() - 1), std::nullopt },
        { "nothing", {}, std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto stream = files::makeMemoryStream (c.bytes.data(), c.bytes.size());
        const auto header = StateChunk::decodeHeader (*stream);

        ASSERT_EQ (header.has_value(), c.header.has_value()) << c.what;
        // A refused header leaves the stream at 0; an accepted one leaves it right after the 12
        // header bytes.
        EXPECT_EQ (stream->getPosition(), header.has_value() ? StateChunk::headerBytes : 0) << c.what;

        if (header.has_value())
        {
            EXPECT_EQ (header->productCode, c.header->productCode) << c.what;
            EXPECT_EQ (header->version, c.header->version) << c.what;
        }
    }
}

TEST (StateChunkTest, EveryCutOfASmallChunkIsReadOrRefusedWhole)
{
    // 12 header bytes, 20 state bytes and 15 name bytes make 47, with the state ending at 32.
    const auto chunk = StateChunk::encode ({ brink, 65595 }, twoEntries, "New");
    const auto stateEnd = static_cast<std::size_t> (StateChunk::headerBytes) + twoEntries.size();
    ASSERT_EQ (chunk.size(), stateEnd + 15);

    for (std::size_t length = 0; length <= chunk.size(); ++length)
    {
        SCOPED_TRACE ("cut after " + std::to_string (length) + " bytes");
        const auto decoded = decode (Bytes (chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t> (length)));

        // Cuts of 0 to 11 bytes have no whole header.
        if (length < static_cast<std::size_t> (StateChunk::headerBytes))
        {
            EXPECT_FALSE (decoded.header.has_value());
            EXPECT_EQ (decoded.position, 0);
            continue;
        }

        ASSERT_TRUE (decoded.header.has_value());
        // Cuts of 32 to 39 bytes end inside the name tag, which counts as no tag, so the body is
        // read without a name.
        const bool partialTag = length >= stateEnd && length < stateEnd + 8;

        // Cuts of 12 to 31 end inside the state, and cuts of 40 to 46 have a full tag but a cut
        // length or name; both refuse the body and go back to the end of the header.
        if (length < stateEnd || (length > stateEnd + 7 && length < chunk.size()))
        {
            EXPECT_FALSE (decoded.body.has_value());
            EXPECT_EQ (decoded.position, StateChunk::headerBytes) << "the position goes back";
            continue;
        }

        ASSERT_TRUE (decoded.body.has_value());
        EXPECT_EQ (decoded.body->processorState, twoEntries);
        EXPECT_EQ (decoded.body->nameForm, partialTag ? NameForm::none : NameForm::lengthPrefixed);
        EXPECT_EQ (decoded.body->presetName, partialTag ? "" : "New");
    }
}

TEST (StateChunkTest, RefusesCountsAndLengthsBeyondTheBytesLeftOrBelowZero)
{
    const struct
    {
        const char* what;
        Bytes body;
        bool withCustomData;
    } cases[] = {
        { "name length one beyond the bytes left", ChunkBuilder().raw (twoEntries).raw (nameTagBytes).int32 (4).text ("New").bytes, false },
        { "name length at the int32 maximum", ChunkBuilder().raw (twoEntries).raw (nameTagBytes).int32 (0x7fffffff).text ("New").bytes, false },
        { "negative name length", ChunkBuilder().raw (twoEntries).raw (nameTagBytes).int32 (-1).text ("New").bytes, false },
        { "name length at the int32 minimum", ChunkBuilder().raw (twoEntries).raw (nameTagBytes).int32 (int32Min).bytes, false },
        { "a name tag without its length", ChunkBuilder().raw (twoEntries).raw (nameTagBytes).raw ({ 3, 0, 0 }).bytes, false },
        { "entry count one beyond the bytes left", ChunkBuilder().int32 (3).raw (Bytes (twoEntries.begin() + 4, twoEntries.end())).bytes, false },
        { "entry count at the int32 maximum", ChunkBuilder().int32 (0x7fffffff).bytes, false },
        { "negative entry count", ChunkBuilder().int32 (-1).raw (Bytes (twoEntries.begin() + 4, twoEntries.end())).bytes, false },
        { "item count beyond the bytes left", ChunkBuilder().raw (twoEntries).uint64 (customDataTag).int32 (2).int32 (0).int32 (0).bytes, true },
        { "negative item length", ChunkBuilder().raw (twoEntries).uint64 (customDataTag).int32 (1).int32 (-4).text ("gain").int32 (0).bytes, true },
        { "item length beyond the bytes left", ChunkBuilder().raw (twoEntries).uint64 (customDataTag).int32 (1).int32 (4).text ("gain").int32 (1000).bytes, true },
        { "nothing", {}, false },
    };

    for (const auto& c : cases)
    {
        std::int64_t position = -1;
        EXPECT_FALSE (decodeBody (c.body, c.withCustomData, position).has_value()) << c.what;
        // Every refusal puts the stream back where the body started.
        EXPECT_EQ (position, 0) << c.what << ": the position goes back";
    }
}

} // namespace rimo
