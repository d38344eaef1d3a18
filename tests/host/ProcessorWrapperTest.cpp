/*
 * Checks the wrapper that presents a shared processor to a JUCE host: its identity answers, one
 * host parameter per registered processor parameter, track properties passed on as processor
 * properties, and above all the state chunk. Chunks are built byte by byte with the support
 * header's helpers and compared with what getStateInformation writes, or fed to readStateChunk and
 * setStateInformation to see what is accepted, repaired or rejected. A rejected chunk must leave
 * parameter values and the preset name as they were, and send no listener events. The last tests
 * go through createPluginFilter and check the product it builds.
 */
#include "host/ProcessorWrapper.h"

#include "host/ParameterWrapper.h"
#include "tests/host/ProcessorWrapperTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The plug-in's creation function; the last two tests call it directly and take ownership of what
// it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace rimo
{
namespace
{
    using test::append;
    using test::appendText;
    using test::Bytes;
    using test::headerAndState;
    using test::ManagedProcessor;
    using test::PropertyLog;
    using test::RecordingListener;
    using test::TestProcessor;
    using test::withName;
    using test::wrap;

    // Copies the chunk the host would get from getStateInformation into Bytes, so tests can
    // compare it whole or slice it by offset.
    Bytes chunkOf (ProcessorWrapper& wrapper)
    {
        juce::MemoryBlock block;
        wrapper.getStateInformation (block);
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }

    // Feeds chunk to readStateChunk, whose result tells whether the chunk was accepted; the stream
    // reads chunk's bytes in place without copying, so chunk must outlive it.
    bool restore (ProcessorWrapper& wrapper, const Bytes& chunk)
    {
        juce::MemoryInputStream in (chunk.data(), chunk.size(), false);
        return wrapper.readStateChunk (in);
    }

    // Offset where headerAndState's bytes end: 12 bytes of magic, product and version, then 28 of
    // count plus three index-value pairs of 8 bytes. The 8-byte name tag follows, then the int32
    // name length at stateEnd + 8.
    constexpr std::size_t stateEnd = 12 + 28;

    // The three parameter values of a TestProcessor in index order, for comparison with an
    // expected vector.
    std::vector<float> valuesOf (const TestProcessor& processor)
    {
        return { processor.getParameterValue (0), processor.getParameterValue (1), processor.getParameterValue (2) };
    }

    /** Parameters at indices 0 and 3 only. */
    class SparseProcessor : public audio::BaseAudioProcessor
    {
    public:
        // Registering only indices 0 and 3 leaves holes at 1 and 2, which the wrapper must skip
        // when it builds host parameters.
        SparseProcessor()
        {
            first.setUp ("First", "", 0.0f, 1.0f, 0.0f, 2);
            fourth.setUp ("Fourth", "", 0.0f, 1.0f, 0.0f, 2);
            registerParameter (0, &first);
            registerParameter (3, &fourth);
        }

        audio::TypedProcessorParameter<float> first;
        audio::TypedProcessorParameter<float> fourth;
    };
}

//==============================================================================
// Identity and lifecycle

TEST_F (ProcessorWrapperTest, NamesItselfAndAnswersTheSmallQueries)
{
    const auto processor = std::make_shared<TestProcessor>();
    const auto wrapper = wrap (processor);

    EXPECT_EQ (wrapper->getName(), "Rimo Digital Brink");
    EXPECT_EQ (wrapper->getProductName(), "Brink");
    EXPECT_EQ (wrapper->getVersionNumber(), 65595);
    EXPECT_EQ (wrapper->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (wrapper->acceptsMidi());
    EXPECT_FALSE (wrapper->producesMidi());
    EXPECT_EQ (wrapper->getProcessor(), processor);
    EXPECT_EQ (processor->getProperty<std::string> (processorProperty::suiteName), "Kelvora");

    // Each dotted part fills a byte from the top: "1.0.59" gives 1 * 65536 + 0 * 256 + 59 = 65595
    // and "2.1" gives 2 * 65536 + 256 = 131328; a part that is no number, as the x of "1.x.2",
    // counts as 0, and empty text gives 0.
    const std::pair<const char*, int> versions[] = { { "1.0.59", 65595 }, { "2.1", 131328 }, { "3", 196608 }, { "1.x.2", 65538 }, { "", 0 } };
    for (const auto& [text, number] : versions)
        EXPECT_EQ (ProcessorWrapper::versionNumberOf (text), number) << text;

    // Arrays rather than literals, because the handler's pointer parameter is not const.
    char exact[] = "wantsChannelCountNotifications";
    char capital[] = "WantsChannelCountNotifications";
    char shorter[] = "wantsChannelCount";
    // Only the exact, case-sensitive string is answered with 1; a capitalised variant, a prefix
    // and a null pointer get 0, and the manufacturer-specific handler answers 0 even to the known
    // string.
    EXPECT_EQ (wrapper->handleVstPluginCanDo (0, 0, exact, 0.0f), 1);
    EXPECT_EQ (wrapper->handleVstPluginCanDo (0, 0, capital, 0.0f), 0);
    EXPECT_EQ (wrapper->handleVstPluginCanDo (0, 0, shorter, 0.0f), 0);
    EXPECT_EQ (wrapper->handleVstPluginCanDo (0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ (wrapper->handleVstManufacturerSpecific (1, 2, exact, 0.0f), 0);
}

TEST_F (ProcessorWrapperTest, MakesOneHostParameterPerProcessorParameterSkippingHoles)
{
    const auto processor = std::make_shared<SparseProcessor>();
    const auto wrapper = wrap (processor);

    const auto& parameters = wrapper->getParameters();
    ASSERT_EQ (parameters.size(), 2);
    EXPECT_EQ (parameters[0]->getName (100), "First");
    EXPECT_EQ (parameters[1]->getName (100), "Fourth");
    EXPECT_EQ (dynamic_cast<ParameterWrapper*> (parameters[1])->getProcessorIndex(), 3);

    // Changing the range alone does not reach the host parameter: it keeps normalising against
    // 0..1 until the processor announces the change for index 3, after which 1.0 in 0..4
    // normalises to 0.25.
    processor->fourth.maxValue = 4.0f;
    EXPECT_FLOAT_EQ (dynamic_cast<ParameterWrapper*> (parameters[1])->normalise (1.0f), 1.0f);
    processor->notifyParameterInfoChanged (3);
    EXPECT_FLOAT_EQ (dynamic_cast<ParameterWrapper*> (parameters[1])->normalise (1.0f), 0.25f);

    // Announcements for a hole (2) and for an index beyond any parameter (7) must pass without
    // effect.
    processor->notifyParameterInfoChanged (2);
    processor->notifyParameterInfoChanged (7);
}

TEST_F (ProcessorWrapperTest, ProcessorOutlivesTheWrapperOnlyWhileSomebodyHoldsIt)
{
    auto processor = std::make_shared<TestProcessor>();
    RecordingListener listener;
    auto wrapper = wrap (processor);
    // Once the wrapper and its host parameters are gone, the test's pointer must be the only owner
    // left.
    wrapper.reset();
    EXPECT_EQ (processor.use_count(), 1) << "the wrapper and its host parameters let go";

    processor->addListener (&listener);
    // A gesture after the wrapper is destroyed must reach only this listener, so the wrapper took
    // its own listeners off the processor.
    processor->setParameterValueAsGesture (0, 3.0f);
    EXPECT_EQ (listener.events, (std::vector<std::string> { "begin 0", "changed 0 3 null", "end 0" }))
        << "no dead listeners left behind";
    processor->removeListener (&listener);
}

TEST_F (ProcessorWrapperTest, TrackNameAndColourReachTheProcessor)
{
    const auto processor = std::make_shared<TestProcessor>();
    const auto wrapper = wrap (processor);
    PropertyLog log;
    processor->addListener (&log);

    juce::AudioProcessor::TrackProperties track;
    // The literal is split so the hex escape ends at the byte 0x9f instead of taking in the
    // following e.
    track.name = juce::String::fromUTF8 ("Stra\xc3\x9f"
                                         "e");
    track.colour = juce::Colour (0xff112233);
    wrapper->updateTrackProperties (track);

    EXPECT_EQ (processor->getProperty<std::string> (processorProperty::trackName), "Stra\xc3\x9f"
                                                                                   "e");
    EXPECT_EQ (processor->getProperty<std::uint32_t> (processorProperty::trackColour), 0xff112233u);
    // The log sees the name as id 8 and the colour as id 9, its value 0xff112233 written in
    // decimal as 4279312947.
    EXPECT_EQ (log.lines, (std::vector<std::string> { "8 Stra\xc3\x9f"
                                                      "e",
                                                      "9 4279312947" }));
    // Qualified because the processor has listener lists of two bases; this is the property
    // container's, which the log joined.
    processor->PropertyContainer::removeListener (&log);
}

//==============================================================================
// State chunk

TEST_F (ProcessorWrapperTest, WritesTheChunkByteForByte)
{
    const auto wrapper = wrap (std::make_shared<ManagedProcessor>());
    // ManagedProcessor starts at 0, 1, 1 with preset name Reset: 40 bytes of header and state, 8
    // of tag, 4 of length and 5 of name make 57.
    const auto expected = withName (headerAndState (0.0f, 1.0f, 1.0f), "Reset");

    ASSERT_EQ (expected.size(), 57u);
    EXPECT_EQ (chunkOf (*wrapper), expected);
    // The fixed header and the name tag at bytes 40 to 48 are pinned down byte for byte, so the
    // layout cannot drift.
    EXPECT_EQ ((Bytes (expected.begin(), expected.begin() + 12)),
               (Bytes { 0x4f, 0x4d, 0x49, 0x52, 0x4b, 0x4e, 0x52, 0x42, 0x3b, 0x00, 0x01, 0x00 }));
    EXPECT_EQ ((Bytes (expected.begin() + 40, expected.begin() + 48)), (Bytes { 0x3f, 0x47, 0x43, 0x09, 0x4a, 0xaf, 0x04, 0x87 }));

    // Pre-filled with 500 zero bytes; the result must be exactly the chunk, neither appended to
    // nor padded by the old contents.
    juce::MemoryBlock block (500, true);
    wrapper->getCurrentProgramStateInformation (block);
    EXPECT_EQ (block.getSize(), expected.size()) << "earlier contents are replaced";

    const auto unmanaged = wrap (std::make_shared<TestProcessor>());
    EXPECT_EQ (chunkOf (*unmanaged), withName (headerAndState (0.0f, 1.0f, 1.0f), "")) << "no manager, empty name";
}

TEST_F (ProcessorWrapperTest, AChunkRestoresAnotherInstanceExactly)
{
    const auto source = std::make_shared<ManagedProcessor>();
    const auto target = std::make_shared<ManagedProcessor>();
    const auto first = wrap (source);
    const auto second = wrap (target);

    // Values away from the defaults and a name with a non-ASCII character, so a round trip that
    // dropped or re-encoded anything would show.
    source->setParameterValue (0, -7.5f, nullptr, false);
    source->setParameterValue (1, 3.0f, nullptr, false);
    source->setParameterValue (2, 0.0f, nullptr, false);
    source->setCurrentPresetName (juce::String::fromUTF8 ("W\xc3\xa4rme"));

    const auto chunk = chunkOf (*first);
    second->setStateInformation (chunk.data(), static_cast<int> (chunk.size()));

    EXPECT_EQ (valuesOf (*target), (std::vector<float> { -7.5f, 3.0f, 0.0f }));
    EXPECT_EQ (target->getCurrentPresetName(), juce::String::fromUTF8 ("W\xc3\xa4rme"));
    // Writing again from the restored instance gives the same bytes, so the chunk carries
    // everything that differs.
    EXPECT_EQ (chunkOf (*second), chunk);
}

TEST_F (ProcessorWrapperTest, AcceptsEveryFormOfAWellFormedChunk)
{
    // The older name form: another tag, then the name's raw bytes with no length, read up to a
    // zero byte or the end. The byte 0xe9 comes back as é, so this text is not read as UTF-8.
    auto snapshotForm = [] (bool terminated) {
        auto bytes = headerAndState (2.0f, 2.0f, 0.0f);
        append (bytes, ProcessorWrapper::snapshotPresetNameTag);
        appendText (bytes, "Old \xe9");
        if (terminated)
            bytes.insert (bytes.end(), { 0, 'x', 'y' });
        return bytes;
    };

    // An 8-byte tag the wrapper does not know, after a complete state.
    auto unknownTag = headerAndState (2.0f, 2.0f, 0.0f);
    append (unknownTag, std::uint64_t { 0x1122334455667788ull });

    // Each case must restore 2, 2, 0; where the chunk carries no name, the expected name is Mine,
    // which the processor is given before restoring.
    const struct
    {
        const char* what;
        Bytes chunk;
        juce::String name;
    } cases[] = {
        { "length-prefixed name", withName (headerAndState (2.0f, 2.0f, 0.0f), "New"), "New" },
        { "another version", withName (headerAndState (2.0f, 2.0f, 0.0f, 2 * 65536), "New"), "New" },
        { "processor state only", headerAndState (2.0f, 2.0f, 0.0f), "Mine" },
        { "older name form", snapshotForm (true), juce::String::fromUTF8 ("Old \xc3\xa9") },
        { "older name form without its zero byte", snapshotForm (false), juce::String::fromUTF8 ("Old \xc3\xa9") },
        { "an unknown record after the state", unknownTag, "Mine" },
        { "empty name", withName (headerAndState (2.0f, 2.0f, 0.0f), ""), "" },
    };

    // A partial tag after a complete state is no tag: the state applies, the name stays.
    std::vector<std::pair<std::string, Bytes>> partialTags;
    const auto tagged = withName (headerAndState (2.0f, 2.0f, 0.0f), "New");
    // Cuts at 41 to 47 bytes: the state is complete but fewer than the tag's 8 bytes follow.
    for (std::size_t extra = 1; extra < 8; ++extra)
        partialTags.emplace_back ("complete state + " + std::to_string (extra) + " bytes",
                                  Bytes (tagged.begin(), tagged.begin() + (std::ptrdiff_t) (stateEnd + extra)));

    // Each run starts from a fresh processor named Mine, so a name left alone is told apart from
    // one the chunk set.
    auto expectRestored = [this] (const std::string& what, const Bytes& chunk, const juce::String& name) {
        const auto processor = std::make_shared<ManagedProcessor>();
        const auto wrapper = wrap (processor);
        processor->setCurrentPresetName ("Mine");

        EXPECT_TRUE (restore (*wrapper, chunk)) << what;
        EXPECT_EQ (valuesOf (*processor), (std::vector<float> { 2.0f, 2.0f, 0.0f })) << what;
        EXPECT_EQ (processor->getCurrentPresetName(), name) << what;
    };

    for (const auto& c : cases)
        expectRestored (c.what, c.chunk, c.name);

    for (const auto& [what, chunk] : partialTags)
        expectRestored (what, chunk, "Mine");

    const auto processor = std::make_shared<ManagedProcessor>();
    const auto wrapper = wrap (processor);
    // The name ends on the first byte of a two-byte sequence; the chunk is still taken, and only
    // the intact a is pinned down.
    EXPECT_TRUE (restore (*wrapper, withName (headerAndState (2.0f, 2.0f, 0.0f), "a\xc3")));
    EXPECT_TRUE (processor->getCurrentPresetName().startsWith ("a")) << "a name cut off inside a UTF-8 sequence";
}

TEST_F (ProcessorWrapperTest, TakesAChunkWhoseNameIsNoUtf8WithTheNameRepaired)
{
    // U+FFFD, the Unicode replacement character that repaired names carry.
    const auto r = juce::String::charToString (0xfffd);
    const std::string longTail (200000, 'B');

    // Each stray or invalid byte becomes one U+FFFD and an overlong form one per byte, while a
    // sequence cut short becomes a single one whatever its length; the long tail checks that an
    // early bad byte does not cost the rest of a long name.
    const struct
    {
        const char* what;
        std::string name;
        juce::String repaired;
    } cases[] = {
        { "a lone continuation byte", "A\x80"
                                      "B",
          "A" + r + "B" },
        { "continuation bytes alone", "\x80\xbf", r + r },
        { "a two-byte form cut off at the end", "Warm\xc3", "Warm" + r },
        { "a three-byte form cut off before ASCII", "\xe6\x97x", r + "x" },
        { "a four-byte form cut off", "\xf0\x9f\x8e", r },
        { "an overlong slash", "\xc0\xaf", r + r },
        { "an overlong zero", "\xe0\x80\x80", r + r + r },
        { "0xFF and 0xFE", "bad\xff\xfename", "bad" + r + r + "name" },
        { "a long name after a bad byte", "A\x80" + longTail, "A" + r + juce::String (longTail) },
    };

    for (const auto& c : cases)
    {
        const auto processor = std::make_shared<ManagedProcessor>();
        const auto wrapper = wrap (processor);
        const auto chunk = withName (headerAndState (2.0f, 2.0f, 0.0f), c.name);

        wrapper->setStateInformation (chunk.data(), static_cast<int> (chunk.size()));

        EXPECT_EQ (valuesOf (*processor), (std::vector<float> { 2.0f, 2.0f, 0.0f })) << c.what;
        EXPECT_EQ (processor->getCurrentPresetName(), c.repaired) << c.what;
        // The wrapper writes the repaired name back as UTF-8, with a length that matches it.
        EXPECT_EQ (chunkOf (*wrapper), withName (headerAndState (2.0f, 2.0f, 0.0f), c.repaired.toStdString()))
            << c.what << ": the repaired name is what the host gets back";
    }
}

TEST_F (ProcessorWrapperTest, ADamagedChunkChangesNothing)
{
    const auto good = withName (headerAndState (2.0f, 2.0f, 0.0f), "New");

    struct Case
    {
        std::string what;
        Bytes chunk;
    };

    std::vector<Case> cases;
    // A cut inside the state, or after a whole tag; a cut inside the tag is no tag.
    for (std::size_t length = 0; length < good.size(); ++length)
        if (length < stateEnd || length >= stateEnd + 8)
            cases.push_back ({ "cut after " + std::to_string (length) + " bytes", Bytes (good.begin(), good.begin() + (std::ptrdiff_t) length) });

    // Overwrites sizeof value bytes of a copy of good at offset, in memory order, as append writes
    // them.
    auto patched = [&] (std::size_t offset, auto value) {
        auto bytes = good;
        std::memcpy (bytes.data() + offset, &value, sizeof (value));
        return bytes;
    };

    // Header fields sit at 0 and 4 and the count at 12; a count of a million asks for far more
    // pairs than the 57 bytes hold.
    cases.push_back ({ "wrong magic", patched (0, std::int32_t { 0x52494d4e }) });
    cases.push_back ({ "another product", patched (4, std::int32_t { 0x41424344 }) });
    cases.push_back ({ "negative parameter count", patched (12, std::int32_t { -1 }) });
    cases.push_back ({ "parameter count beyond the chunk", patched (12, std::int32_t { 1000000 }) });
    cases.push_back ({ "negative name length", patched (stateEnd + 8, std::int32_t { -1 }) });
    // The name New has 3 bytes, so a length of 4 reaches one byte past the end.
    cases.push_back ({ "name length one beyond the chunk", patched (stateEnd + 8, std::int32_t { 4 }) });
    cases.push_back ({ "huge name length", patched (stateEnd + 8, std::int32_t { 0x7fffffff }) });

    for (const auto& c : cases)
    {
        const auto processor = std::make_shared<ManagedProcessor>();
        const auto wrapper = wrap (processor);
        // A state apart from both the defaults and the chunk's 2, 2, 0, so any partial restore
        // would show.
        processor->setParameterValue (0, -5.0f, nullptr, false);
        processor->setCurrentPresetName ("Mine");
        RecordingListener listener;
        processor->audio::BaseAudioProcessor::addListener (&listener);

        // The chunk is offered through both entry points; neither may change anything.
        EXPECT_FALSE (restore (*wrapper, c.chunk)) << c.what;
        wrapper->setStateInformation (c.chunk.data(), static_cast<int> (c.chunk.size()));

        EXPECT_EQ (valuesOf (*processor), (std::vector<float> { -5.0f, 1.0f, 1.0f })) << c.what;
        EXPECT_EQ (processor->getCurrentPresetName(), "Mine") << c.what;
        // No events at all, so not even one parameter was set and then set back.
        EXPECT_TRUE (listener.events.empty()) << c.what;
        processor->audio::BaseAudioProcessor::removeListener (&listener);
    }
}

TEST_F (ProcessorWrapperTest, IgnoresStateCallsWithoutData)
{
    const auto processor = std::make_shared<ManagedProcessor>();
    const auto wrapper = wrap (processor);
    const auto chunk = withName (headerAndState (2.0f, 2.0f, 0.0f), "New");

    // A null pointer with a plausible size, a zero size, negative sizes and the smallest int, the
    // last written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    wrapper->setStateInformation (nullptr, 57);
    wrapper->setStateInformation (chunk.data(), 0);
    wrapper->setStateInformation (chunk.data(), -12);
    wrapper->setCurrentProgramStateInformation (chunk.data(), -2147483647 - 1);

    // The defaults 0, 1, 1 and the name Reset remain, so each of these calls was ignored.
    EXPECT_EQ (valuesOf (*processor), (std::vector<float> { 0.0f, 1.0f, 1.0f }));
    EXPECT_EQ (processor->getCurrentPresetName(), "Reset");
}

//==============================================================================
// The product as the creation function builds it

TEST_F (ProcessorWrapperTest, TheCreationFunctionBuildsTheProduct)
{
    const std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    ASSERT_NE (dynamic_cast<ProcessorWrapper*> (plugin.get()), nullptr);
    EXPECT_EQ (plugin->getName(), "Rimo Digital Brink");
    EXPECT_EQ (plugin->getParameters().size(), 9);
    EXPECT_EQ (plugin->getNumPrograms(), 1);
    EXPECT_EQ (plugin->getProgramName (0), "Reset");

    for (const bool isInput : { true, false })
    {
        ASSERT_EQ (plugin->getBusCount (isInput), 1);
        EXPECT_EQ (plugin->getBus (isInput, 0)->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (plugin->getBus (isInput, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    }
}

TEST_F (ProcessorWrapperTest, WritesTheProductChunkByteForByte)
{
    const std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    juce::MemoryBlock block;
    plugin->getStateInformation (block);

    // Built by hand because headerAndState writes only three parameters.
    Bytes expected;
    append (expected, std::int32_t { 0x52494d4f });
    append (expected, std::int32_t { 0x42524e4b });
    append (expected, std::int32_t { 65595 });
    append (expected, std::int32_t { 9 });
    // The product's nine default values, written as index and value pairs in index order.
    const float defaults[] = { 0.0f, -1.0f, 2.0f, 1000.0f, 7.5f, 50.0f, 100.0f, 4.0f, 1.0f };
    for (std::int32_t index = 0; index < 9; ++index)
    {
        append (expected, index);
        append (expected, defaults[index]);
    }
    expected = withName (expected, "Reset");

    // 16 bytes of header and count, 9 pairs of 8, the 8-byte tag, 4 of length and 5 of Reset make
    // 105.
    ASSERT_EQ (expected.size(), 105u);
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    EXPECT_EQ (Bytes (data, data + block.getSize()), expected);
}

} // namespace rimo
