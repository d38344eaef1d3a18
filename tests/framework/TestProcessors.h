#pragma once

// Small processors and a recording listener for tests of everything that drives a
// BaseAudioProcessor (state stream, settings manager, host bridge, editors).
// Header-only: include it from any test program that links brink_framework.
//
//   TestProcessor            three parameters:
//                              0 "Gain"    float -24 .. 24 dB, default 0, 1 decimal
//                              1 "Mode"    int32 1 .. 4, default 1
//                              2 "Enabled" bool, default true ("Off"/"On" texts)
//                            its state stream is 4 + 3 * 8 = 28 bytes.
//   TestCustomDataProcessor  the same, plus BaseCustomData holding a list of named
//                            items (see items); counts setCustomData calls.
//   RecordingListener        records every processor notification as a text line.

#include "framework/processor/BaseAudioProcessor.h"
#include "framework/processor/BaseCustomData.h"
#include "framework/processor/BoolProcessorParameter.h"
#include "framework/processor/TypedProcessorParameter.h"
#include "framework/streams/MemoryStream.h"

#include <cstdint>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace rimo::test
{

/** Three parameters of the three kinds, registered at indices 0 to 2. */
class TestProcessor : public audio::BaseAudioProcessor
{
public:
    static constexpr std::int32_t gainIndex = 0;
    static constexpr std::int32_t modeIndex = 1;
    static constexpr std::int32_t enabledIndex = 2;
    static constexpr std::int32_t numParameters = 3;

    TestProcessor()
    {
        gain.setUp ("Gain", "dB", -24.0f, 24.0f, 0.0f, 1);
        mode.setUp ("Mode", "", 1, 4, 1, 0);
        enabled.setUp ("Enabled", "", true);

        registerParameter (gainIndex, &gain);
        registerParameter (modeIndex, &mode);
        registerParameter (enabledIndex, &enabled);
    }

    std::string getName() const override { return "Test Processor"; }

    audio::TypedProcessorParameter<float> gain;
    audio::TypedProcessorParameter<std::int32_t> mode;
    audio::BoolProcessorParameter enabled;
};

/** TestProcessor with custom data: items is what getCustomData hands out and what
    setCustomData replaces. */
class TestCustomDataProcessor : public TestProcessor, public audio::BaseCustomData
{
public:
    bool getCustomData (std::vector<audio::CustomDataItem>& list) override
    {
        list.insert (list.end(), items.begin(), items.end());
        return true;
    }

    bool setCustomData (const std::vector<audio::CustomDataItem>& list) override
    {
        items = list;
        ++setCustomDataCalls;
        return true;
    }

    /** An item whose stream holds the bytes of text. */
    static audio::CustomDataItem makeItem (const std::string& name, const std::string& text)
    {
        audio::CustomDataItem item { name, std::make_shared<files::MemoryStream>() };
        item.data->write (text.data(), static_cast<std::int32_t> (text.size()));
        item.data->setPosition (0);
        return item;
    }

    /** The bytes of an item's stream as text. */
    static std::string itemText (const audio::CustomDataItem& item)
    {
        if (item.data == nullptr || item.data->getTotalLength() == 0)
            return {};

        return { reinterpret_cast<const char*> (item.data->getData()), static_cast<std::size_t> (item.data->getTotalLength()) };
    }

    std::vector<audio::CustomDataItem> items;
    int setCustomDataCalls = 0;
};

/** Records each notification as one line, in arrival order:
    "changed <index> <value> <sender or null>", "begin <index>", "end <index>",
    "loaded", "formats <in channels> <in rate> <out channels> <out rate>",
    "info <index>". Values print in the "C" form with up to 6 significant digits;
    a non-null sender prints as "sender". Lines get prefix in front when given.
    Not synchronised: one notifying thread at a time. */
class RecordingListener : public audio::BaseAudioProcessor::Listener
{
public:
    explicit RecordingListener (std::string linePrefix = {}, std::vector<std::string>* sharedLog = nullptr)
        : prefix (std::move (linePrefix)),
          log (sharedLog != nullptr ? sharedLog : &events)
    {}

    void parameterChanged (std::int32_t index, float value, const void* sender) override
    {
        record ("changed " + std::to_string (index) + " " + text (value) + (sender != nullptr ? " sender" : " null"));
    }

    void parameterGestureBegin (std::int32_t index) override { record ("begin " + std::to_string (index)); }
    void parameterGestureEnd (std::int32_t index) override { record ("end " + std::to_string (index)); }
    void stateLoaded() override { record ("loaded"); }
    void parameterInfoChanged (std::int32_t index) override { record ("info " + std::to_string (index)); }

    void signalFormatChanged (const audio::SignalFormat& input, const audio::SignalFormat& output) override
    {
        record ("formats " + std::to_string (input.getNumChannels()) + " " + text (input.sampleRate) + " "
                + std::to_string (output.getNumChannels()) + " " + text (output.sampleRate));
    }

    /** This listener's lines, unless a shared log was given. */
    std::vector<std::string> events;

private:
    static std::string text (double value)
    {
        std::ostringstream stream;
        stream.imbue (std::locale::classic());
        stream << value;
        return stream.str();
    }

    void record (const std::string& line) { log->push_back (prefix + line); }

    std::string prefix;
    std::vector<std::string>* log;
};

} // namespace rimo::test
