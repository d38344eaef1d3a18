/*
 * Tests SignalFormat, which pairs a sample rate with one int32 type code per channel and a
 * parallel list of shared speaker descriptions. expectSpeakersInStep checks the invariant that
 * each channel has a non-null description whose type matches its code. The tests check that
 * invariant after setLayout, setChannelType and updateSpeakers. They also cover the default code
 * lists for each channel count, counts without a default, replacement of one channel, equality
 * that ignores descriptions, descriptions shared by copies, and which sample rates
 * isUsableSampleRate accepts.
 */
#include "framework/signals/SignalFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace rimo::audio
{
namespace
{
    void expectSpeakersInStep (const SignalFormat& format)
    {
        ASSERT_EQ (format.speakers.size(), format.channelTypes.size());

        for (std::size_t c = 0; c < format.speakers.size(); ++c)
        {
            ASSERT_NE (format.speakers[c], nullptr) << "channel " << c;
            EXPECT_EQ (format.speakers[c]->type, format.channelTypes[c]) << "channel " << c;
        }
    }

    // Builds a format from raw codes and lets updateSpeakers create the descriptions, so equality
    // can be tested on formats that did not come from setLayout.
    SignalFormat formatWith (std::vector<std::int32_t> types, double sampleRate)
    {
        SignalFormat format;
        format.channelTypes = std::move (types);
        format.sampleRate = sampleRate;
        format.updateSpeakers();
        return format;
    }
} // namespace

TEST (SignalFormatTest, SetLayoutWritesTheDefaultLayouts)
{
    // layouts[n] is the expected channelTypes after setLayout(n), for 0 to 16 channels.
    const std::vector<std::vector<std::int32_t>> layouts = {
        {},
        { 1 },
        { 2, 3 },
        { 2, 3, 4 },
        { 2, 3, 6, 7 },
        { 2, 3, 4, 6, 7 },
        { 2, 3, 4, 5, 6, 7 },
        { 2, 3, 4, 6, 7, 13, 14 },
        { 2, 3, 4, 5, 6, 7, 13, 14 },
        { 2, 3, 4, 6, 7, 13, 14, 24, 25 },
        { 2, 3, 4, 5, 6, 7, 13, 14, 24, 25 },
        { 2, 3, 4, 6, 7, 13, 14, 15, 17, 21, 23 },
        { 2, 3, 4, 5, 6, 7, 13, 14, 15, 17, 21, 23 },
        { 2, 3, 4, 6, 7, 13, 14, 15, 17, 24, 25, 21, 23 },
        { 2, 3, 4, 5, 6, 7, 13, 14, 15, 17, 24, 25, 21, 23 },
        { 2, 3, 4, 6, 7, 13, 14, 11, 12, 15, 17, 24, 25, 21, 23 },
        { 2, 3, 4, 5, 6, 7, 13, 14, 11, 12, 15, 17, 24, 25, 21, 23 },
    };

    for (std::size_t n = 0; n < layouts.size(); ++n)
    {
        SCOPED_TRACE (n);
        // Setting each layout after 0, 3 and 20 channels shows that counts with a default do not
        // depend on the previous layout.
        for (const auto previous : { 0, 3, 20 })
        {
            SignalFormat format;
            format.setLayout (previous);
            format.setLayout (static_cast<int> (n));
            EXPECT_EQ (format.channelTypes, layouts[n]) << "after " << previous << " channels";
            expectSpeakersInStep (format);
        }
    }
}

TEST (SignalFormatTest, FiveOneHasOneLowFrequencyChannel)
{
    SignalFormat format;
    format.setLayout (6);
    ASSERT_EQ (format.speakers.size(), 6u);

    for (int c = 0; c < 6; ++c)
        EXPECT_EQ (format.speakers[static_cast<std::size_t> (c)]->lfeCutoff, c == 3 ? 120.0f : -1.0f) << c;

    EXPECT_EQ (format.speakers[3]->shortName, "LFE");
}

TEST (SignalFormatTest, CountsWithoutADefaultKeepTheirCodes)
{
    SignalFormat format;
    format.setLayout (20);
    // 20 channels has no default, so every code is 0 and is described as "Undefined" / "N/A".
    EXPECT_EQ (format.channelTypes, std::vector<std::int32_t> (20, 0));
    expectSpeakersInStep (format);
    EXPECT_EQ (format.speakers[19]->name, "Undefined");
    EXPECT_EQ (format.speakers[19]->shortName, "N/A");

    format.setLayout (2);
    format.setChannelType (1, 10);
    format.setLayout (20);
    std::vector<std::int32_t> expected (20, 0);
    expected[0] = 2;
    expected[1] = 10;
    EXPECT_EQ (format.channelTypes, expected) << "existing entries stay, new ones are 0";
    expectSpeakersInStep (format);

    // A negative count leaves zero channels and no descriptions.
    format.setLayout (-4);
    EXPECT_EQ (format.getNumChannels(), 0);
    EXPECT_TRUE (format.speakers.empty());
}

TEST (SignalFormatTest, SetChannelTypeReplacesOneDescription)
{
    SignalFormat format;
    format.setLayout (2);
    const auto left = format.speakers[0];
    const auto right = format.speakers[1];

    format.setChannelType (1, 13);
    EXPECT_EQ (format.channelTypes, (std::vector<std::int32_t> { 2, 13 }));
    // Only the changed channel gets a new description object. Channel 0 keeps the same pointer.
    EXPECT_EQ (format.speakers[0], left);
    EXPECT_NE (format.speakers[1], right);
    EXPECT_EQ (format.speakers[1]->shortName, "SL");

    // Indices -1, 2 and 1000 fall outside the two channels and change nothing.
    for (const int index : { -1, 2, 1000 })
    {
        format.setChannelType (index, 4);
        EXPECT_EQ (format.channelTypes, (std::vector<std::int32_t> { 2, 13 })) << index;
        EXPECT_EQ (format.speakers.size(), 2u) << index;
    }

    SignalFormat withoutDescriptions;
    withoutDescriptions.channelTypes = { 1 };
    // A code with no matching description entry is left as it was.
    withoutDescriptions.setChannelType (0, 4);
    EXPECT_EQ (withoutDescriptions.channelTypes[0], 1) << "no description to replace";
}

TEST (SignalFormatTest, EqualityComparesRateAndTypesOnly)
{
    const auto stereo = formatWith ({ 2, 3 }, 48000.0);

    EXPECT_EQ (stereo, formatWith ({ 2, 3 }, 48000.0)) << "other description objects";
    EXPECT_NE (stereo, formatWith ({ 2, 3 }, 44100.0));
    EXPECT_NE (stereo, formatWith ({ 3, 2 }, 48000.0));
    EXPECT_NE (stereo, formatWith ({ 2 }, 48000.0));
    EXPECT_NE (stereo, formatWith ({ 2, 3, 0 }, 48000.0));

    // Equality ignores the descriptions, so clearing them keeps the formats equal.
    auto withoutDescriptions = stereo;
    withoutDescriptions.speakers.clear();
    EXPECT_EQ (stereo, withoutDescriptions);
    EXPECT_EQ (SignalFormat(), SignalFormat());
}

TEST (SignalFormatTest, CopiesShareTheDescriptions)
{
    SignalFormat format;
    format.setLayout (2);
    format.sampleRate = 96000.0;

    // The copy holds the same description pointers as the original.
    const auto copy = format;
    EXPECT_EQ (copy.sampleRate, 96000.0);
    EXPECT_EQ (copy.speakers[0], format.speakers[0]);

    // Changing the original swaps in a new description, so the one the copy still shares keeps
    // type 2.
    format.setChannelType (0, 1);
    EXPECT_EQ (copy.channelTypes[0], 2) << "the copy's types are its own";
    EXPECT_EQ (copy.speakers[0]->type, 2);
}

TEST (SignalFormatTest, UsableSampleRatesAreFiniteAndPositive)
{
    using Limits = std::numeric_limits<double>;

    struct Case
    {
        const char* name;
        double sampleRate;
        bool usable;
    };

    // denorm_min is accepted while -0.0 and NaN are rejected. This shows the check requires a
    // finite value strictly greater than zero.
    const std::vector<Case> cases {
        { "a common rate", 48000.0, true },
        { "the smallest positive", Limits::denorm_min(), true },
        { "the largest finite", Limits::max(), true },
        { "zero", 0.0, false },
        { "negative zero", -0.0, false },
        { "negative", -44100.0, false },
        { "infinite", Limits::infinity(), false },
        { "negative infinite", -Limits::infinity(), false },
        { "not a number", Limits::quiet_NaN(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isUsableSampleRate (c.sampleRate), c.usable) << c.name;
}

} // namespace rimo::audio
