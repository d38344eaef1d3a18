/*
 * Tests formatTimeText and parseTimeText, which turn a sample position into text and back for the
 * forms selected by TimeFormat::format, together with the drop-frame label conversions. The offset
 * is added before formatting and taken away after parsing. An unknown form number, a rate that is
 * zero, negative, NaN or infinite, or zero beatsPerBar gives empty text or a failed parse that
 * leaves the output untouched. Extreme positions saturate instead of wrapping. The round-trip
 * tests walk whole ranges and count mismatches.
 */
#include "framework/values/TimeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace rimo
{
namespace
{
    constexpr auto maxPosition = std::numeric_limits<std::int64_t>::max();
    constexpr auto minPosition = std::numeric_limits<std::int64_t>::min();

    // Fields not set here keep their defaults; barsAndBeats shows that beatsPerBar is one of them.
    TimeFormat form (std::int32_t format, std::int64_t offset = 0)
    {
        TimeFormat timeFormat;
        timeFormat.format = format;
        timeFormat.offset = offset;
        return timeFormat;
    }

    TimeFormat barsAndBeats (std::int32_t beatsPerBar)
    {
        auto timeFormat = form (TimeFormat::barsBeatsThousandths);
        timeFormat.beatsPerBar = beatsPerBar;
        return timeFormat;
    }

    // The first sample of a frame at 30 frames per 1.001 s, exactly: 1601.6 samples
    // a frame at 48 kHz, 1471.47 at 44.1 kHz.
    std::int64_t firstSampleOfNtscFrame (std::int64_t frame, std::int64_t sampleRate)
    {
        // This is a ceiling division to the first whole sample at or after the exact frame start.
        // For frame 1 at 48 kHz, 48048000 / 30000 = 1601.6, which rounds up to 1602.
        const auto numerator = frame * sampleRate * 1001;
        return (numerator + 29999) / 30000;
    }

    const TimeFormat dropFrame = form (TimeFormat::timeCode2997DropFrame);
} // namespace

TEST (TimeTextTest, FormatsEachForm)
{
    struct Case
    {
        std::int64_t position;
        double rate;
        TimeFormat format;
        std::string expected;
    };
    // At 48 kHz, 175752000 is 3661.5 s. Hours grow past two digits, and form 1 keeps counting
    // minutes past 59. Negative fields carry their own sign, so -1.005 s prints as -1 and -05. In
    // form 2, a beat here is 24000 samples and the default is four beats to a bar. In drop frame,
    // frame 1800 is labelled ;02 because two labels are skipped at each minute except every tenth.
    const std::vector<Case> cases {
        { 0, 48000.0, form (0), "00:00:00:000" },
        { 175752000, 48000.0, form (0), "01:01:01:500" },
        { std::int64_t { 48000 } * 360000, 48000.0, form (0), "100:00:00:000" },
        { -48000 - 240, 48000.0, form (0), "00:00:-1:-05" },
        { -72000, 48000.0, form (0), "00:00:-1:-500" },
        { 6024000, 48000.0, form (1), "2m 05s:500" },
        { 48000 * 3600, 48000.0, form (1), "60m 00s:000" },
        { 0, 48000.0, form (2), "1:1:000" },
        { 24000, 48000.0, form (2), "1:2:000" },
        { 96000, 48000.0, form (2), "2:1:000" },
        { 36000, 48000.0, form (2), "1:2:500" },
        { 48000, 48000.0, barsAndBeats (3), "1:3:000" },
        { 86400 * 2002, 48000.0, form (3), "01:00:00:00" },
        { 175728000 + 5 * 2000, 48000.0, form (4), "01:01:01:05" },
        { 2928000 + 24 * 1920, 48000.0, form (5), "00:01:01:24" },
        { firstSampleOfNtscFrame (1800, 48000), 48000.0, form (6), "00:01:00:00" },
        { firstSampleOfNtscFrame (1800, 48000), 48000.0, dropFrame, "00:01:00;02" },
        { firstSampleOfNtscFrame (1800, 48000) - 1, 48000.0, dropFrame, "00:00:59;29" },
        { firstSampleOfNtscFrame (17982, 48000), 48000.0, dropFrame, "00:10:00;00" },
        { firstSampleOfNtscFrame (19780, 48000), 48000.0, dropFrame, "00:10:59;28" },
        { firstSampleOfNtscFrame (19782, 48000), 48000.0, dropFrame, "00:11:00;02" },
        { firstSampleOfNtscFrame (35964, 48000), 48000.0, dropFrame, "00:20:00;00" },
        { 2832000 + 29 * 1600, 48000.0, form (8), "00:00:59:29" },
        { 1234567, 48000.0, form (9), "1 234 567" },
        { 123, 48000.0, form (9), "123" },
        { -1234, 48000.0, form (9), "-1 234" },
        { minPosition, 48000.0, form (9), "-9 223 372 036 854 775 808" },
        { 0, 48000.0, form (9, 100), "100" },
        { 175752000, 48000.0, form (10), "01:01:01,500" },
        { 175752000, 48000.0, form (11), "01:01:01.500" },
        { 44100, 44100.0, form (0, -22050), "00:00:00:500" },
        { 0, 48000.0, form (12), "" },
        { 0, 48000.0, form (-1), "" },
        { 0, 0.0, form (0), "" },
        { 0, -48000.0, form (9), "" },
        { 0, std::numeric_limits<double>::quiet_NaN(), form (0), "" },
        { 0, 48000.0, barsAndBeats (0), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatTimeText (c.position, c.rate, c.format), c.expected) << "form " << c.format.format << " at " << c.position;

    // Without a format argument, the text is form 0's.
    EXPECT_EQ (formatTimeText (175752000, 48000.0), "01:01:01:500");
}

TEST (TimeTextTest, ExtremePositionsFormatWithoutOverflow)
{
    // An offset equal to the position doubles the extreme. Every form must still produce text
    // instead of overflowing.
    for (const std::int32_t format : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 })
        for (const auto position : { maxPosition, minPosition })
            EXPECT_FALSE (formatTimeText (position, 1.0, form (format, position)).empty()) << format;
}

TEST (TimeTextTest, ReadsEachForm)
{
    struct Case
    {
        std::string text;
        double rate;
        TimeFormat format;
        std::int64_t expected;
    };
    // When there are fewer than four pieces, the digits run together and are cut from the right as
    // milliseconds, seconds, minutes and hours. Four pieces are read field by field. A piece
    // without digits reads as 0, and empty or wordy text succeeds with 0. Out-of-range hours clamp
    // to the int64 limits. The offset is subtracted, so 48000 - 100 = 47900. Frame starts that
    // fall between samples, such as 3203.2 and 918.75, round up. In form 9, separators are ignored
    // and reading stops at the first other character.
    const std::vector<Case> cases {
        { "01:01:01:500", 48000.0, form (0), 175752000 },
        { "010101500", 48000.0, form (0), 175752000 }, // digits cut from the end
        { "1:2", 48000.0, form (0), 12 * 48 }, // too few pieces: 12 ms
        { "10:00", 48000.0, form (0), 48000 }, // "1000": 1 s, 000 ms
        { "1:2:3:4", 48000.0, form (0), (3723 * 1000 + 4) * 48 },
        { " +1:x:02:3ms", 48000.0, form (0), (3602 * 1000 + 3) * 48 },
        { "00:00:-1:-500", 48000.0, form (0), -72000 },
        { "", 48000.0, form (0), 0 },
        { "abc", 48000.0, form (0), 0 },
        { "99999999999999999999:00:00:000", 48000.0, form (0), maxPosition },
        { "-99999999999999999999:00:00:000", 48000.0, form (0), minPosition },
        { "00:00:01:000", 48000.0, form (0, 100), 47900 },
        { "2m 05s:500", 48000.0, form (1), 6024000 },
        { "2:05:500", 48000.0, form (1), 6024000 },
        { "1:1:000", 48000.0, form (2), 0 },
        { "1:2:000", 48000.0, form (2), 24000 },
        { "2:1:000", 48000.0, form (2), 96000 },
        { "1:2:500", 48000.0, form (2), 36000 },
        { "1:3:000", 48000.0, barsAndBeats (3), 48000 },
        { "01:00:00:00", 48000.0, form (3), 86400 * 2002 },
        { "01:01:01:05", 48000.0, form (4), 175728000 + 5 * 2000 },
        { "00:01:01:24", 48000.0, form (5), 2928000 + 24 * 1920 },
        { "00:00:00:02", 48000.0, form (6), 3204 }, // frame 2 starts at 3203.2
        { "00:01:00;02", 48000.0, dropFrame, firstSampleOfNtscFrame (1800, 48000) },
        { "00:10:00;00", 48000.0, dropFrame, firstSampleOfNtscFrame (17982, 48000) },
        { "00:10:59;28", 48000.0, dropFrame, firstSampleOfNtscFrame (19780, 48000) },
        { "00:00:59:29", 48000.0, form (8), 2832000 + 29 * 1600 },
        { "00:00:00:01", 22050.0, form (4), 919 }, // frame 1 starts at 918.75
        { "00:00:00:03", 22050.0, form (4), 2757 }, // frame 3 starts at 2756.25
        { "1 234 567", 48000.0, form (9), 1234567 },
        { "1:234;567", 48000.0, form (9), 1234567 },
        { " -12 345x6", 48000.0, form (9), -12345 },
        { "100", 48000.0, form (9, 100), 0 },
        { "abc", 48000.0, form (9), 0 },
        { "99 999 999 999 999 999 999", 48000.0, form (9), maxPosition },
        { "01:01:01,500", 48000.0, form (10), 175752000 },
        { "01:01:01.500", 48000.0, form (11), 175752000 },
    };

    for (const auto& c : cases)
    {
        // The output starts at -7, so a success that left it unwritten would still show.
        std::int64_t position = -7;
        EXPECT_TRUE (parseTimeText (c.text, c.rate, c.format, position)) << c.text;
        EXPECT_EQ (position, c.expected) << "form " << c.format.format << ": \"" << c.text << "\"";
    }

    std::int64_t position = -7;
    EXPECT_TRUE (parseTimeText ("01:01:01:500", 48000.0, position));
    EXPECT_EQ (position, 175752000);
}

TEST (TimeTextTest, UnusableFormsAndRatesReadAsFailure)
{
    struct Case
    {
        double rate;
        TimeFormat format;
    };
    const std::vector<Case> cases {
        { 48000.0, form (12) },
        { 48000.0, form (-1) },
        { 0.0, form (0) },
        { -1.0, form (9) },
        { std::numeric_limits<double>::infinity(), form (7) },
        { 48000.0, barsAndBeats (0) },
    };

    for (const auto& c : cases)
    {
        std::int64_t position = 42;
        // A failure must leave the output at 42.
        EXPECT_FALSE (parseTimeText ("00:00:01:000", c.rate, c.format, position)) << c.format.format;
        EXPECT_EQ (position, 42);
    }
}

TEST (TimeTextTest, DropFrameLabels)
{
    struct Case
    {
        std::int64_t frame;
        std::int64_t label;
    };
    // A label is the frame plus the labels skipped so far. Each minute skips two labels, except
    // every tenth minute. Frame 3598 has crossed two skipping minutes and is labelled 3602. After
    // 17982 frames, 18 labels are skipped, which gives label 18000, exactly ten minutes at 30
    // labels a second.
    const std::vector<Case> cases {
        { 0, 0 },
        { 1, 1 },
        { 1799, 1799 },
        { 1800, 1802 },
        { 3597, 3599 },
        { 3598, 3602 },
        { 17981, 17999 },
        { 17982, 18000 },
        { 17983, 18001 },
        { 19780, 19798 },
        { 19782, 19802 },
        { 35964, 36000 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (toDropFrameLabel (c.frame), c.label) << c.frame;
        EXPECT_EQ (fromDropFrameLabel (c.label), c.frame) << c.label;
    }
}

// Every frame of a day at 48 kHz: the text of the frame's first sample reads back
// as that sample, and the sample before it shows another frame.
TEST (TimeTextTest, DropFrameDayRoundTripsEveryFrame)
{
    // There are 17982 frames in every ten minutes, six of those spans an hour, and 24 hours make a
    // day.
    constexpr std::int64_t framesPerDay = 24 * 6 * 17982;
    std::int64_t mismatches = 0;
    std::string previousText;

    for (std::int64_t frame = 0; frame < framesPerDay; ++frame)
    {
        const auto start = firstSampleOfNtscFrame (frame, 48000);
        const auto text = formatTimeText (start, 48000.0, dropFrame);
        std::int64_t read = -1;

        // Equal text for two frames in a row would mean two frames share one label.
        if (! parseTimeText (text, 48000.0, dropFrame, read) || read != start || text == previousText)
            ++mismatches;

        previousText = text;
    }

    EXPECT_EQ (mismatches, 0);
    // Hours are not wrapped after a day, so the label reads 24.
    EXPECT_EQ (formatTimeText (firstSampleOfNtscFrame (framesPerDay, 48000), 48000.0, dropFrame), "24:00:00;00");
}

// Any sample reads back from its text as the first sample of its frame.
TEST (TimeTextTest, PulledDownTimeCodesReadTheFirstSampleOfTheFrame)
{
    for (const std::int64_t rate : { 48000, 44100 })
    {
        for (const std::int32_t format : { 3, 6, 7 })
        {
            const auto timeFormat = form (format);
            const auto sampleRate = static_cast<double> (rate);
            std::int64_t mismatches = 0;

            // Stepping by 97 samples reaches every phase of a frame over 60 seconds.
            for (std::int64_t sample = 0; sample < 60 * rate; sample += 97)
            {
                const auto text = formatTimeText (sample, sampleRate, timeFormat);
                std::int64_t read = -1;
                parseTimeText (text, sampleRate, timeFormat, read);

                // Frame 0 also holds the negative positions truncated toward it.
                if (read > sample || formatTimeText (read, sampleRate, timeFormat) != text
                    || (read > 0 && formatTimeText (read - 1, sampleRate, timeFormat) == text))
                    ++mismatches;
            }

            EXPECT_EQ (mismatches, 0) << "form " << format << " at " << rate << " Hz";
        }
    }
}

TEST (TimeTextTest, MillisecondAndSampleFormsRoundTrip)
{
    for (const std::int32_t format : { 0, 1, 9, 10, 11 })
    {
        for (const std::int64_t ms : { 0, 1, 999, 61001, 3599999, 360000000 })
        {
            // The sample nearest to the millisecond, less the offset of 5.
            const auto position = (ms * 441 + 5) / 10 - 5;
            std::int64_t read = -1;
            EXPECT_TRUE (parseTimeText (formatTimeText (position, 44100.0, form (format, 5)), 44100.0, form (format, 5), read));
            EXPECT_EQ (read, position) << "form " << format << " at " << ms << " ms";
        }
    }
}

} // namespace rimo
