#pragma once

// What the processor wrapper's tests share, one test file per concern of the
// wrapper. Header-only.
//
//   ProcessorWrapperTest   fixture: temporary folders for each test.
//   buses, wrap            a wrapper around a processor, as the tests build it.
//   Bytes, append, appendText, headerAndState, withName
//                          state chunks written field by field.
//   PropertyLog            a container's property notifications as text.

#include "host/ProcessorWrapper.h"
#include "tests/host/HostTestProcessors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rimo::test
{

using Bytes = std::vector<std::uint8_t>;

/** The stereo-in, stereo-out buses of the tests, or others. */
inline ProcessorWrapper::BusesProperties buses (const juce::AudioChannelSet& input = juce::AudioChannelSet::stereo(),
                                                bool inputActive = true,
                                                const juce::AudioChannelSet& output = juce::AudioChannelSet::stereo(),
                                                bool outputActive = true)
{
    return ProcessorWrapper::BusesProperties().withInput ("Input", input, inputActive).withOutput ("Output", output, outputActive);
}

/** A wrapper of processor for the suite "Kelvora", as version 1.0.59 of Brink. */
inline std::unique_ptr<ProcessorWrapper> wrap (std::shared_ptr<audio::BaseAudioProcessor> processor,
                                               const juce::String& suite = "Kelvora",
                                               const ProcessorWrapper::BusesProperties& layout = buses())
{
    return std::make_unique<ProcessorWrapper> (std::move (processor), suite, "Brink", "1.0.59", layout);
}

/** Appends value's bytes as they lie in memory: little-endian, as the chunk's
    fields are, on the machines the tests run on. */
template <typename Value>
void append (Bytes& bytes, Value value)
{
    std::uint8_t raw[sizeof (Value)];
    std::memcpy (raw, &value, sizeof (Value));
    bytes.insert (bytes.end(), raw, raw + sizeof (Value));
}

/** Appends text's bytes, without a length or an end mark. */
inline void appendText (Bytes& bytes, const std::string& text)
{
    bytes.insert (bytes.end(), text.begin(), text.end());
}

/** The header and the three-parameter state stream of TestProcessor. */
inline Bytes headerAndState (float gain, float mode, float enabled, std::int32_t versionNumber = 65595)
{
    Bytes bytes;
    append (bytes, std::int32_t { 0x52494d4f });
    append (bytes, std::int32_t { 0x42524e4b });
    append (bytes, versionNumber);
    append (bytes, std::int32_t { 3 });
    for (const auto& [index, value] : { std::pair (0, gain), std::pair (1, mode), std::pair (2, enabled) })
    {
        append (bytes, std::int32_t { index });
        append (bytes, value);
    }
    return bytes;
}

/** bytes, the length-prefixed name tag and name. */
inline Bytes withName (Bytes bytes, const std::string& name)
{
    append (bytes, ProcessorWrapper::presetNameTag);
    append (bytes, static_cast<std::int32_t> (name.size()));
    appendText (bytes, name);
    return bytes;
}

/** Records property notifications as "id value". */
class PropertyLog : public PropertyContainer::Listener
{
public:
    void propertyChanged (std::int32_t id, const Variant& value) override
    {
        lines.push_back (std::to_string (id) + " " + value.toString());
    }

    std::vector<std::string> lines;
};

} // namespace rimo::test

namespace rimo
{

class ProcessorWrapperTest : public ::testing::Test
{
protected:
    test::HostTestFolders folders;
};

} // namespace rimo
