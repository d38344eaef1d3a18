/*
 * Tests the binary state format that processors save and load. The format is a little-endian int32
 * entry count, then one (int32 index, float32 value) pair per entry. Processors with custom data
 * may follow this with an 8-byte tag, an int32 item count and length-prefixed name and data items.
 * StreamBuilder builds the expected bytes without using the writer, streamOf wraps bytes in a
 * MemoryStream at a chosen position, and saved captures what saveState writes. The cases cover
 * exact bytes, round trips, clamping on load, where reading stops inside an enclosing record,
 * damaged input, gesture loading, exceptions while applying, and a time-bounded fuzz loop.
 */
#include "framework/processor/ProcessorState.h"

#include "framework/streams/MemoryStream.h"
#include "tests/framework/TestProcessors.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rimo::audio
{
namespace
{
    using test::RecordingListener;
    using test::TestCustomDataProcessor;
    using test::TestProcessor;
    using Bytes = std::vector<std::uint8_t>;
    using Events = std::vector<std::string>;

    constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

    /** Builds streams byte by byte, little-endian, independently of the writer. */
    struct StreamBuilder
    {
        // The value is cast to unsigned so that negative counts and lengths come out as their
        // two's-complement bytes; for example -1 becomes FF FF FF FF.
        StreamBuilder& int32 (std::int32_t value) { return unsignedValue (static_cast<std::uint32_t> (value), 4); }
        StreamBuilder& uint64 (std::uint64_t value) { return unsignedValue (value, 8); }

        StreamBuilder& float32 (float value)
        {
            // memcpy copies the float's bit pattern into an integer without aliasing problems, so
            // the four bytes match what a writer copying the raw float would produce.
            std::uint32_t bits = 0;
            std::memcpy (&bits, &value, 4);
            return unsignedValue (bits, 4);
        }

        StreamBuilder& text (const std::string& value)
        {
            // Raw characters with no length or terminator; item adds the length prefixes where the
            // format needs them.
            bytes.insert (bytes.end(), value.begin(), value.end());
            return *this;
        }

        StreamBuilder& entry (std::int32_t index, float value) { return int32 (index).float32 (value); }
        StreamBuilder& item (const std::string& name, const std::string& data)
        {
            // An item is laid out as name length, name bytes, data length, data bytes, so
            // item("new", "abc") takes 4 + 3 + 4 + 3 = 14 bytes.
            return int32 (static_cast<std::int32_t> (name.size())).text (name).int32 (static_cast<std::int32_t> (data.size())).text (data);
        }

        StreamBuilder& unsignedValue (std::uint64_t value, int width)
        {
            // Writes the low byte first, so width 4 with 0x01020304 appends 04 03 02 01.
            for (int i = 0; i < width; ++i)
                bytes.push_back (static_cast<std::uint8_t> (value >> (8 * i)));

            return *this;
        }

        Bytes bytes;
    };

    std::shared_ptr<files::MemoryStream> streamOf (const Bytes& bytes, std::int64_t position = 0)
    {
        auto stream = std::make_shared<files::MemoryStream>();
        // write leaves the position at the end, so it is moved back to the requested position,
        // which defaults to the start, before any reading.
        stream->write (bytes.data(), static_cast<std::int32_t> (bytes.size()));
        stream->setPosition (position);
        return stream;
    }

    Bytes bytesOf (files::MemoryStream& stream)
    {
        // Copies the whole buffer from the start, whatever the current position, so any bytes
        // ahead of the written state are included too.
        return { stream.getData(), stream.getData() + stream.getTotalLength() };
    }

    Bytes saved (BaseAudioProcessor& processor)
    {
        auto stream = std::make_shared<files::MemoryStream>();
        // A non-fatal expectation, so a failing save still returns whatever bytes were written and
        // the caller's comparison reports the difference.
        EXPECT_TRUE (processor.saveState (stream));
        return bytesOf (*stream);
    }

    /** Nine float parameters, as many as the limiter has. */
    class NineParameterProcessor : public BaseAudioProcessor
    {
    public:
        NineParameterProcessor()
        {
            // Each parameter is registered under its array index, so the saved entry indices run 0
            // to 8 in order.
            for (std::int32_t i = 0; i < 9; ++i)
            {
                auto& parameter = parameters[static_cast<std::size_t> (i)];
                parameter.setUp ("P" + std::to_string (i), "", -100.0f, 100.0f, 0.0f, 2);
                registerParameter (i, &parameter);
            }
        }

        std::array<TypedProcessorParameter<float>, 9> parameters;
    };

    struct Values
    {
        float gain;
        float mode;
        float enabled;
        // Exact float comparison is intended: every value used in these tests is exactly
        // representable, so a correct load reproduces it bit for bit.
        bool operator== (const Values& other) const { return gain == other.gain && mode == other.mode && enabled == other.enabled; }
    };

    Values valuesOf (const TestProcessor& processor)
    {
        return { processor.gain.getValue(), processor.mode.getValue(), processor.enabled.getValue() };
    }

    void setValues (TestProcessor& processor, Values values)
    {
        processor.gain.setValue (values.gain);
        processor.mode.setValue (values.mode);
        processor.enabled.setValue (values.enabled);
    }

    std::vector<std::string> itemTexts (const TestCustomDataProcessor& processor)
    {
        std::vector<std::string> texts;

        for (const auto& item : processor.items)
            texts.push_back (item.name + "=" + TestCustomDataProcessor::itemText (item));

        return texts;
    }

    /** A custom-data processor with distinct values and two items. */
    void prepareCustom (TestCustomDataProcessor& processor)
    {
        setValues (processor, { -6.5f, 3.0f, 0.0f });
        // The second item has an empty name and empty data, so saving must write two zero lengths
        // for it.
        processor.items = { TestCustomDataProcessor::makeItem ("curve", "1,2,3"), TestCustomDataProcessor::makeItem ("", "") };
    }

    /** A plain or a custom-data processor, chosen per case; the custom-data one
        starts with the item "old=x", so a load that should keep it shows whether it did. */
    struct ProcessorOfKind
    {
        explicit ProcessorOfKind (bool withCustomData)
            : processor (withCustomData ? static_cast<TestProcessor&> (custom) : plain)
        {
            // Only the custom-data member gets the starting item; the plain member has no items to
            // keep.
            custom.items = { TestCustomDataProcessor::makeItem ("old", "x") };
        }

        TestCustomDataProcessor custom;
        TestProcessor plain;
        TestProcessor& processor;
    };
} // namespace

TEST (ProcessorStateTest, NineParametersWriteSeventySixGoldenBytes)
{
    NineParameterProcessor processor;
    // The values include both range ends, 100 and -100, so none of them is clamped on the way out.
    const float values[9] = { 1.0f, -2.5f, 0.0f, 0.5f, 100.0f, -100.0f, 0.25f, 2.0f, -1.0f };

    for (int i = 0; i < 9; ++i)
        processor.parameters[static_cast<std::size_t> (i)].setValue (values[i]);

    // clang-format off
    const Bytes golden {
        0x09, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,  0x00, 0x00, 0x80, 0x3F,
        0x01, 0x00, 0x00, 0x00,  0x00, 0x00, 0x20, 0xC0,
        0x02, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
        0x03, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x3F,
        0x04, 0x00, 0x00, 0x00,  0x00, 0x00, 0xC8, 0x42,
        0x05, 0x00, 0x00, 0x00,  0x00, 0x00, 0xC8, 0xC2,
        0x06, 0x00, 0x00, 0x00,  0x00, 0x00, 0x80, 0x3E,
        0x07, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x40,
        0x08, 0x00, 0x00, 0x00,  0x00, 0x00, 0x80, 0xBF,
    };
    // clang-format on

    EXPECT_EQ (saved (processor), golden);
    // 4 count bytes plus 9 entries of 8 bytes each gives 76.
    EXPECT_EQ (golden.size(), 76u);

    // Written at the stream's position, after what an embedding record put there.
    auto stream = streamOf ({ 0xAA, 0xBB, 0xCC }, 3);
    // The stream starts at position 3 over three existing bytes, so the state must be appended
    // after them rather than over them, making 3 + 76 = 79 bytes.
    processor.saveState (stream);
    ASSERT_EQ (stream->getTotalLength(), 79);
    EXPECT_EQ (Bytes (stream->getData() + 3, stream->getData() + 79), golden);
}

TEST (ProcessorStateTest, CustomDataSectionFollowsTheEntries)
{
    TestCustomDataProcessor processor;
    prepareCustom (processor);

    // Three entries end at byte 28. Then come the 8-byte tag, the item count 2, and the two items.
    const auto expected = StreamBuilder()
                              .int32 (3)
                              .entry (0, -6.5f)
                              .entry (1, 3.0f)
                              .entry (2, 0.0f)
                              .uint64 (0x96A005EB045DD0AFull)
                              .int32 (2)
                              .item ("curve", "1,2,3")
                              .item ("", "")
                              .bytes;
    EXPECT_EQ (saved (processor), expected);
    // Bytes 28 to 35 hold the tag low byte first; this pins its byte order independently of
    // StreamBuilder.
    EXPECT_EQ (Bytes (expected.begin() + 28, expected.begin() + 36), (Bytes { 0xAF, 0xD0, 0x5D, 0x04, 0xEB, 0x05, 0xA0, 0x96 }));
}

TEST (ProcessorStateTest, RoundTripRestoresEveryValueWithOneStateLoadedAndNoValueNotification)
{
    TestProcessor source;
    setValues (source, { 6.5f, 3.0f, 0.0f });
    auto stream = streamOf (saved (source));

    TestProcessor target;
    RecordingListener listener;
    // The listener records every notification during the load, so any per-value change event would
    // appear beside "loaded".
    target.addListener (&listener);
    EXPECT_TRUE (target.loadState (stream));
    target.removeListener (&listener);

    EXPECT_EQ (valuesOf (target), valuesOf (source));
    EXPECT_EQ (listener.events, (Events { "loaded" }));
    // A load that consumes the whole state leaves the position at the end of the stream.
    EXPECT_EQ (stream->getPosition(), stream->getTotalLength());
    EXPECT_FALSE (target.isLoading());
}

TEST (ProcessorStateTest, EntriesApplyByTheirIndexThresholdedAndClamped)
{
    TestProcessor processor;
    setValues (processor, { 0.0f, 2.0f, 1.0f });

    // Entries apply in stream order, so later entries for the same index overwrite earlier ones.
    // Gain goes 100 → 24, then 23.98 stays 24; mode goes 9 → 4, then 2.6 → 3. Enabled gets no
    // entry and keeps 1.
    const auto bytes = StreamBuilder()
                           .int32 (6)
                           .entry (12, 5.0f) // no such parameter: skipped
                           .entry (-1, 5.0f) // skipped as well
                           .entry (1, 9.0f) // clamped to 4
                           .entry (0, 100.0f) // clamped to 24 ...
                           .entry (0, 23.98f) // ... and within half a unit of it: kept
                           .entry (1, 2.6f) // rounded to 3
                           .bytes;

    // Unknown indices only skip their entry; they do not make the load fail.
    EXPECT_TRUE (processor.loadState (streamOf (bytes)));
    EXPECT_EQ (valuesOf (processor), (Values { 24.0f, 3.0f, 1.0f }));
}

TEST (ProcessorStateTest, ReadingStopsWhereTheStateEnds)
{
    struct Case
    {
        const char* name;
        bool customData;
        Bytes bytes;
        std::int64_t expectedPosition;
        std::vector<std::string> expectedItems; // custom-data processors start with "old=x"
    };

    // Three entries take 4 + 3 × 8 = 28 bytes, which is why entriesEnd is 28.
    const auto entries = StreamBuilder().int32 (3).entry (0, 1.5f).entry (1, 2.0f).entry (2, 0.0f);
    // StreamBuilder is copied here, so extending tagged or entries later never changes the other.
    const auto tagged = StreamBuilder (entries).uint64 (ProcessorState::customDataTag);
    const std::int64_t entriesEnd = 28;

    // A plain processor stops at 28 even when a tag follows. A custom processor consumes the tag
    // and its items, for example 28 + 8 + 4 + 14 = 54 with one item. Without a tag, a custom
    // processor leaves the next bytes unread and keeps "old=x".
    const Case cases[] = {
        { "plain, trailer follows", false, StreamBuilder (entries).text ("TRAILER!").bytes, entriesEnd, {} },
        { "plain, custom section ignored", false, StreamBuilder (tagged).int32 (0).bytes, entriesEnd, {} },
        { "custom, items then trailer", true, StreamBuilder (tagged).int32 (1).item ("new", "abc").text ("TRAILER!").bytes, entriesEnd + 8 + 4 + 7 + 7, { "new=abc" } },
        { "custom, no items clears", true, StreamBuilder (tagged).int32 (0).text ("TRAILER!").bytes, entriesEnd + 12, {} },
        { "custom, stream ends after entries", true, entries.bytes, entriesEnd, { "old=x" } },
        { "custom, other 8 bytes are put back", true, StreamBuilder (entries).text ("TRAILER!").bytes, entriesEnd, { "old=x" } },
        { "custom, fewer than 8 bytes put back", true, StreamBuilder (entries).text ("TR").bytes, entriesEnd, { "old=x" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Fresh processors per case, so items and values from one case cannot leak into the next.
        ProcessorOfKind processors (c.customData);
        auto& processor = processors.processor;
        auto& custom = processors.custom;

        RecordingListener listener;
        processor.addListener (&listener);
        auto stream = streamOf (c.bytes);
        EXPECT_TRUE (processor.loadState (stream));
        processor.removeListener (&listener);

        EXPECT_EQ (stream->getPosition(), c.expectedPosition);
        EXPECT_EQ (listener.events, (Events { "loaded" }));
        // Every case carries the same three entries, so the values must match whether or not the
        // custom section was read.
        EXPECT_EQ (valuesOf (processor), (Values { 1.5f, 2.0f, 0.0f }));

        if (c.customData)
        {
            // "custom, no items clears" expects an empty list: a present section with zero items
            // replaces the old items rather than keeping them.
            EXPECT_EQ (itemTexts (custom), c.expectedItems);
        }
    }
}

TEST (ProcessorStateTest, DamagedStreamsChangeNothingAndFail)
{
    TestCustomDataProcessor source;
    prepareCustom (source);
    const auto good = saved (source);
    // The entries end at 28 and the tag ends at 36. The saved state from prepareCustom continues
    // with items after that.
    const std::size_t entriesEnd = 28, tagEnd = 36;

    struct Case
    {
        std::string name;
        bool customData;
        Bytes bytes;
    };

    std::vector<Case> cases;

    // Cut after every byte. Fewer than 8 bytes after the entries are not a tag but
    // the embedding record's, so those cuts read as a good stream without custom data.
    for (std::size_t length = 0; length < good.size(); ++length)
        if (length < entriesEnd || length >= tagEnd)
            cases.push_back ({ "custom cut at " + std::to_string (length), true, Bytes (good.begin(), good.begin() + static_cast<std::ptrdiff_t> (length)) });

    // A plain processor never reads past byte 28, so only cuts inside the entries can fail for it.
    for (std::size_t length = 0; length < entriesEnd; ++length)
        cases.push_back ({ "plain cut at " + std::to_string (length), false, Bytes (good.begin(), good.begin() + static_cast<std::ptrdiff_t> (length)) });

    const auto entries = StreamBuilder().int32 (3).entry (0, 1.0f).entry (1, 2.0f).entry (2, 1.0f);
    const auto tagged = StreamBuilder (entries).uint64 (ProcessorState::customDataTag);

    // Count 4 promises one more entry than the three present; the negative and very large counts
    // must be refused rather than read.
    for (const auto count : { -1, int32Min, 4, 0x10000000, int32Max })
        cases.push_back ({ "entry count " + std::to_string (count), false, StreamBuilder().int32 (count).entry (0, 1.0f).entry (1, 2.0f).entry (2, 1.0f).bytes });

    // Count 2 promises a second item that is missing.
    for (const auto count : { -1, int32Min, 2, 0x10000000, int32Max })
        cases.push_back ({ "item count " + std::to_string (count), true, StreamBuilder (tagged).int32 (count).item ("a", "b").bytes });

    for (const auto length : { -1, int32Min, 5, int32Max })
    {
        // With name length 5, the name swallows "a" and the four zero bytes after it, so the data
        // length is missing and the read runs past the end.
        cases.push_back ({ "name length " + std::to_string (length), true, StreamBuilder (tagged).int32 (1).int32 (length).text ("a").int32 (0).bytes });
        cases.push_back ({ "data length " + std::to_string (length), true, StreamBuilder (tagged).int32 (1).int32 (1).text ("a").int32 (length).text ("b").bytes });
    }

    // Both loaders are called through one member-function pointer, so every damaged case is
    // checked against each of them.
    const Values before { -3.0f, 4.0f, 1.0f };
    using Loader = bool (BaseAudioProcessor::*) (std::shared_ptr<files::BinaryInputStream>);
    const std::pair<const char*, Loader> loaders[] = {
        { "loadState", &BaseAudioProcessor::loadState },
        { "loadStateAsGestures", &BaseAudioProcessor::loadStateAsGestures },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorOfKind processors (c.customData);
        auto& processor = processors.processor;
        auto& custom = processors.custom;
        // Values differ from what the damaged streams carry, so any partial apply would show in
        // the comparison below.
        setValues (processor, before);

        // Embedded after a header of the enclosing record, as in a host chunk.
        Bytes record { 'H', 'E', 'A', 'D' };
        record.insert (record.end(), c.bytes.begin(), c.bytes.end());
        // Starting at position 4 shows that a failed load rewinds to where it started, not to the
        // start of the stream.
        auto stream = streamOf (record, 4);

        for (const auto& [loaderName, load] : loaders)
        {
            SCOPED_TRACE (loaderName);
            RecordingListener listener;
            processor.addListener (&listener);
            // The same stream is reused for the second loader, which relies on the first failure
            // having put the position back to 4.
            EXPECT_FALSE ((processor.*load) (stream));
            processor.removeListener (&listener);

            EXPECT_EQ (valuesOf (processor), before);
            EXPECT_EQ (listener.events, Events {});
            EXPECT_EQ (stream->getPosition(), 4);
            EXPECT_FALSE (processor.isLoading());
            // setCustomData is never reached on failure, and the old item stays, so a damaged
            // custom section changes nothing.
            EXPECT_EQ (custom.setCustomDataCalls, 0);
            EXPECT_EQ (itemTexts (custom), (std::vector<std::string> { "old=x" }));
        }
    }

    TestProcessor processor;

    for (const auto& [loaderName, load] : loaders)
        EXPECT_FALSE ((processor.*load) (nullptr)) << loaderName;

    EXPECT_FALSE (processor.saveState (nullptr));
}

TEST (ProcessorStateTest, LoadingAsGesturesSetsExactlyTheChangedParametersAsGestures)
{
    struct Case
    {
        const char* name;
        bool customData;
        Bytes bytes;
        Values after;
        Events events;
    };

    const Values before { 0.0f, 2.0f, 1.0f };

    // Only entries whose value differs from the current one produce a begin/changed/end triple, in
    // stream order; "loaded" always comes last. 0.04 against 0 counts as unchanged, and 9 clamps
    // to 4 before comparing.
    const Case cases[] = {
        { "every value changes", false, StreamBuilder().int32 (3).entry (0, 6.5f).entry (1, 3.0f).entry (2, 0.0f).bytes, { 6.5f, 3.0f, 0.0f }, { "begin 0", "changed 0 6.5 null", "end 0", "begin 1", "changed 1 3 null", "end 1", "begin 2", "changed 2 0 null", "end 2", "loaded" } },
        { "one value changes", false, StreamBuilder().int32 (3).entry (0, 0.0f).entry (1, 4.0f).entry (2, 1.0f).bytes, { 0.0f, 4.0f, 1.0f }, { "begin 1", "changed 1 4 null", "end 1", "loaded" } },
        { "nothing changes", false, StreamBuilder().int32 (3).entry (0, 0.0f).entry (1, 2.0f).entry (2, 1.0f).bytes, before, { "loaded" } },
        { "within half a unit", false, StreamBuilder().int32 (1).entry (0, 0.04f).bytes, before, { "loaded" } },
        { "no such parameters", false, StreamBuilder().int32 (2).entry (12, 5.0f).entry (-1, 5.0f).bytes, before, { "loaded" } },
        { "clamped", false, StreamBuilder().int32 (1).entry (1, 9.0f).bytes, { 0.0f, 4.0f, 1.0f }, { "begin 1", "changed 1 4 null", "end 1", "loaded" } },
        { "custom data follows", true, StreamBuilder().int32 (1).entry (0, -3.0f).uint64 (ProcessorState::customDataTag).int32 (1).item ("new", "abc").bytes, { -3.0f, 2.0f, 1.0f }, { "begin 0", "changed 0 -3 null", "end 0", "loaded" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorOfKind processors (c.customData);
        auto& processor = processors.processor;
        setValues (processor, before);

        // Embedded between a header and a trailer of the enclosing record.
        Bytes record { 'H', 'E', 'A', 'D' };
        record.insert (record.end(), c.bytes.begin(), c.bytes.end());
        // The trailer must stay unread; the position check below expects the read to end right
        // after the state.
        record.insert (record.end(), { 'T', 'A', 'I', 'L', 'T', 'A', 'I', 'L' });
        auto stream = streamOf (record, 4);

        RecordingListener listener;
        processor.addListener (&listener);
        EXPECT_TRUE (processor.loadStateAsGestures (stream));
        processor.removeListener (&listener);

        EXPECT_EQ (valuesOf (processor), c.after);
        EXPECT_EQ (listener.events, c.events);
        // The position ends right after the state: 4 header bytes plus the state's length.
        EXPECT_EQ (stream->getPosition(), static_cast<std::int64_t> (4 + c.bytes.size()));

        if (c.customData)
        {
            EXPECT_EQ (itemTexts (processors.custom), (std::vector<std::string> { "new=abc" }));
        }
    }
}

TEST (ProcessorStateTest, AnOutOfRangeErrorWhileApplyingFailsWithoutStateLoaded)
{
    struct Refusing : TestProcessor
    {
        void setParameterValue (std::int32_t index, float value, const void* sender, bool notify) override
        {
            // Stays true only if isLoading() reported true on every apply call, which shows the
            // loading flag is set while entries are applied.
            loadingSeen = loadingSeen && isLoading();

            // Gain is applied first, then mode throws, so the load stops partway through the
            // entries.
            if (index == modeIndex)
                throw std::out_of_range ("Parameter index");

            TestProcessor::setParameterValue (index, value, sender, notify);
        }

        bool loadingSeen = true;
    };

    TestProcessor source;
    setValues (source, { 5.0f, 3.0f, 0.0f });
    Refusing processor;
    RecordingListener listener;
    processor.addListener (&listener);

    // The out_of_range exception does not escape; loadState reports it as a false result.
    EXPECT_FALSE (processor.loadState (streamOf (saved (source))));
    processor.removeListener (&listener);

    EXPECT_TRUE (processor.loadingSeen);
    EXPECT_FALSE (processor.isLoading());
    EXPECT_EQ (listener.events, Events {});
    // Unlike a parse failure, an exception while applying leaves the earlier entries in place;
    // only the loading flag and the "loaded" notification are withheld.
    EXPECT_EQ (processor.gain.getValue(), 5.0f); // entries before the error stay applied
}

// Mutated good streams for a bounded time with a fixed seed: every load either
// fails and changes nothing, or succeeds with values in range, one stateLoaded
// and the position inside the stream.
TEST (ProcessorStateTest, FuzzedStreamsFailCleanlyOrLoadInRange)
{
    TestCustomDataProcessor customSource;
    prepareCustom (customSource);
    TestProcessor plainSource;
    setValues (plainSource, { 12.0f, 2.0f, 1.0f });

    // The third seed carries an unknown index 7, a tag with zero items and a trailer, so mutations
    // start from all three stream shapes.
    const std::vector<Bytes> seeds {
        saved (customSource),
        saved (plainSource),
        StreamBuilder().int32 (2).entry (1, 3.0f).entry (7, 1.0f).uint64 (ProcessorState::customDataTag).int32 (0).text ("TAIL").bytes,
    };

    // A fixed seed makes the mutated streams repeat from run to run, except for how many
    // iterations fit in the time limit.
    std::mt19937 random (20261216u);
    // count must be at least 1, or count - 1 wraps around; the callers check for empty input
    // before calling it.
    const auto pick = [&random] (std::size_t count) { return std::uniform_int_distribution<std::size_t> (0, count - 1) (random); };
    const std::int32_t special[] = { 0, 1, -1, 3, 8, 255, int32Max, int32Min, 0x7FFFFFF8 };

    const auto mutate = [&] (Bytes bytes) {
        // Each mutation applies 1 to 4 random steps.
        const auto steps = 1 + pick (4);

        for (std::size_t step = 0; step < steps; ++step)
        {
            switch (pick (5))
            {
                case 0:
                    if (! bytes.empty())
                        bytes[pick (bytes.size())] ^= static_cast<std::uint8_t> (1u << pick (8));
                    break;
                case 1:
                    // pick(size) is at most size - 1, so the truncation always removes at least
                    // one byte.
                    if (! bytes.empty())
                        bytes.resize (pick (bytes.size()));
                    break;
                case 2: bytes.push_back (static_cast<std::uint8_t> (pick (256))); break;
                case 3:
                    // Writes one of the special values as little-endian int32 at any offset from 0
                    // to size - 4, so it can land on counts, lengths, indices or value bytes.
                    if (bytes.size() >= 4)
                    {
                        const auto value = special[pick (std::size (special))];
                        const auto at = pick (bytes.size() - 3);
                        for (int i = 0; i < 4; ++i)
                            bytes[at + static_cast<std::size_t> (i)] = static_cast<std::uint8_t> (static_cast<std::uint32_t> (value) >> (8 * i));
                    }
                    break;
                default:
                    if (! bytes.empty())
                        bytes[pick (bytes.size())] = static_cast<std::uint8_t> (pick (256));
                    break;
            }
        }

        return bytes;
    };

    // The loop stops after 2 seconds or 5,000,000 iterations, whichever comes first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    long iterations = 0, loaded = 0;
    const Values before { -1.0f, 4.0f, 0.0f };

    for (; iterations < 5000000 && std::chrono::steady_clock::now() < deadline; ++iterations)
    {
        // Even iterations use the custom-data processor and odd ones the plain one, so both load
        // paths are fuzzed.
        const bool customData = (iterations % 2) == 0;
        TestCustomDataProcessor custom;
        TestProcessor plain;
        TestProcessor& processor = customData ? custom : plain;
        setValues (processor, before);

        auto stream = streamOf (mutate (seeds[pick (seeds.size())]));
        RecordingListener listener;
        processor.addListener (&listener);
        const bool ok = processor.loadState (stream);
        processor.removeListener (&listener);

        // Whatever the input, the reader never reports a position past the end.
        ASSERT_LE (stream->getPosition(), stream->getTotalLength());
        ASSERT_FALSE (processor.isLoading());

        if (ok)
        {
            ++loaded;
            ASSERT_EQ (listener.events, Events { "loaded" });
            // The accepted ranges, -24 to 24 for gain and 1 to 4 for mode, rely on clamping on
            // load, since mutated values can be anything.
            ASSERT_TRUE (processor.gain.getValue() >= -24.0f && processor.gain.getValue() <= 24.0f);
            ASSERT_TRUE (processor.mode.getValue() >= 1.0f && processor.mode.getValue() <= 4.0f);
        }
        else
        {
            ASSERT_EQ (listener.events, Events {});
            ASSERT_EQ (valuesOf (processor), before);
            // The stream starts at 0, so a failed load must rewind to 0.
            ASSERT_EQ (stream->getPosition(), 0);
            ASSERT_EQ (custom.setCustomDataCalls, 0);
        }
    }

    std::cout << "[ fuzz     ] loadState: " << iterations << " mutated streams, " << loaded << " loaded\n";
    RecordProperty ("iterations", static_cast<int> (iterations));
    // Guards against the time limit being so short that the fuzzing proved almost nothing.
    EXPECT_GT (iterations, 1000);
}

} // namespace rimo::audio
