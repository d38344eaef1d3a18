/*
 * Converts sample positions to text and back in several time forms. Formatting adds the record's
 * offset with saturation and turns samples into milliseconds, beats, frames or grouped digits with
 * padded fields. Reading splits the text into fields or cuts them from its digits, combines them
 * with saturating arithmetic, converts them to samples and subtracts the offset. Time codes go
 * through an exact frame ratio, with firstSampleOfFrame inverting frameAt. Both directions first
 * reject what isUsable refuses.
 */
#include "framework/values/TimeText.h"

#include "framework/signals/SignalFormat.h"
#include "framework/values/NumberText.h"
#include "framework/values/NumericFunctions.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace rimo
{
namespace
{
    using Limits = std::numeric_limits<std::int64_t>;

    // Checks against the limit before adding, since signed overflow is undefined; e.g. max - 1
    // plus 5 gives max.
    std::int64_t saturatingAdd (std::int64_t a, std::int64_t b) noexcept
    {
        if (b > 0 && a > Limits::max() - b)
            return Limits::max();
        if (b < 0 && a < Limits::min() - b)
            return Limits::min();

        return a + b;
    }

    std::int64_t saturatingSubtract (std::int64_t a, std::int64_t b) noexcept
    {
        // -min is not representable, so subtracting min is handled alone: for a >= 0 the result
        // exceeds max, while for negative a, a - min stays in range (e.g. -1 - min = max).
        if (b == Limits::min())
            return a >= 0 ? Limits::max() : a - b;

        return saturatingAdd (a, -b);
    }

    /** a * factor for a positive factor. */
    std::int64_t saturatingMultiply (std::int64_t a, std::int64_t factor) noexcept
    {
        // Comparing a with the limits divided by factor finds overflow without forming the
        // product; e.g. with factor 1000, a may reach about 9.2e15.
        if (a > Limits::max() / factor)
            return Limits::max();
        if (a < Limits::min() / factor)
            return Limits::min();

        return a * factor;
    }

    std::int64_t truncateToInt64 (double x) noexcept
    {
        // Rounding a whole value changes nothing; it only saturates.
        return roundHalfAwayFromZero (std::trunc (x));
    }

    //==========================================================================
    // Time codes: frames per second, whether the rate is pulled down by 1.001,
    // whether frame labels drop.
    struct TimeCode
    {
        std::int64_t framesPerSecond = 30;
        bool pulledDown = false;
        bool dropFrame = false;
    };

    TimeCode timeCodeOf (std::int32_t form) noexcept
    {
        switch (form)
        {
            case TimeFormat::timeCode23976: return { 24, true, false };
            case TimeFormat::timeCode24: return { 24, false, false };
            case TimeFormat::timeCode25: return { 25, false, false };
            case TimeFormat::timeCode2997: return { 30, true, false };
            case TimeFormat::timeCode2997DropFrame: return { 30, true, true };
            // timeCode30 lands here; the callers reach timeCodeOf only for forms 3 to 8.
            default: return { 30, false, false };
        }
    }

    // Frames per sample as the quotient of two doubles that are whole for whole
    // rates (R x 1001 rather than R x 1.001, which no double holds exactly), so a
    // frame boundary on a whole sample never truncates to the frame before.
    double frameNumerator (const TimeCode& code) noexcept
    {
        // For 29.97 at 48 kHz: numerator 30000 and denominator 48000 x 1001 = 48048000, both exact
        // doubles.
        return static_cast<double> (code.framesPerSecond) * (code.pulledDown ? 1000.0 : 1.0);
    }

    double frameDenominator (const TimeCode& code, double sampleRate) noexcept
    {
        return sampleRate * (code.pulledDown ? 1001.0 : 1.0);
    }

    /** Frames since 0 at the start of a sample, before truncation. */
    double framesAt (std::int64_t samples, const TimeCode& code, double sampleRate) noexcept
    {
        // Example: 48048 samples at 48 kHz in form 6 give 48048 x 30000 / 48048000 = 30 frames
        // exactly.
        return static_cast<double> (samples) * frameNumerator (code) / frameDenominator (code, sampleRate);
    }

    std::int64_t frameAt (std::int64_t samples, const TimeCode& code, double sampleRate) noexcept
    {
        return truncateToInt64 (framesAt (samples, code, sampleRate));
    }

    /** The first sample at or after the start of frame, so that it shows that frame. */
    std::int64_t firstSampleOfFrame (std::int64_t frame, const TimeCode& code, double sampleRate) noexcept
    {
        // Inverts framesAt: frame 30 at 29.97 and 48 kHz gives 30 x 48048000 / 30000 = 48048, and
        // the ceiling picks the first sample not before the frame's start.
        const double start = static_cast<double> (frame) * frameDenominator (code, sampleRate) / frameNumerator (code);
        auto sample = roundHalfAwayFromZero (std::ceil (start));

        // The product above may round across a whole sample; framesAt compares
        // exactly for whole rates. Beyond 2^53 samples no double tells neighbours
        // apart, so the steps are bounded.
        const auto target = static_cast<double> (frame);
        constexpr int maxSteps = 2;

        // Forward while the sample still lies before the frame; the next loop goes back while its
        // predecessor already shows the frame.
        for (int step = 0; step < maxSteps && sample < Limits::max() && framesAt (sample, code, sampleRate) < target; ++step)
            ++sample;
        for (int step = 0; step < maxSteps && sample > Limits::min() && framesAt (sample - 1, code, sampleRate) >= target; ++step)
            --sample;

        return sample;
    }

    //==========================================================================
    bool isUsable (double sampleRate, const TimeFormat& timeFormat) noexcept
    {
        if (! audio::isUsableSampleRate (sampleRate))
            return false;
        // Bars and beats also need a finite positive tempo and at least one beat per bar, as tempo
        // divides when reading and beatsPerBar when formatting.
        if (timeFormat.format == TimeFormat::barsBeatsThousandths)
            return std::isfinite (timeFormat.tempo) && timeFormat.tempo > 0.0 && timeFormat.beatsPerBar >= 1;

        return timeFormat.format >= TimeFormat::hoursMinutesSecondsMilliseconds
               && timeFormat.format <= TimeFormat::hoursMinutesSecondsPointMilliseconds;
    }

    /** value in decimal, zeros after its sign making it at least width characters,
        like printf's %0*d; a negative field then still reads back. */
    std::string padded (std::int64_t value, std::size_t width)
    {
        auto text = formatInteger (value);

        // The zeros go after a leading '-', so -5 at width 2 gives "-05" rather than "0-5".
        if (text.size() < width)
            text.insert (value < 0 ? 1 : 0, width - text.size(), '0');

        return text;
    }

    std::string clockText (std::int64_t ms, char millisecondSeparator)
    {
        // Division truncates toward zero, so every field of a negative time is negative or zero;
        // e.g. -1500 ms gives hours 0, minutes 0, seconds -1 and -500 ms.
        const auto hours = ms / 3600000;
        const auto minutes = ms / 60000 - 60 * hours;
        // Subtracts all whole minutes (ms / 60000), not the minutes field, which has already lost
        // its whole hours.
        const auto seconds = ms / 1000 - 60 * (ms / 60000);

        return padded (hours, 2) + ":" + padded (minutes, 2) + ":" + padded (seconds, 2)
               + millisecondSeparator + padded (ms % 1000, 3);
    }

    std::string minutesSecondsText (std::int64_t ms)
    {
        // Minutes do not wrap at hours: 7200000 ms shows as 120m.
        const auto minutes = ms / 60000;
        const auto seconds = ms / 1000 - 60 * minutes;

        return formatInteger (minutes) + "m " + padded (seconds, 2) + "s:" + padded (ms % 1000, 3);
    }

    std::string barsBeatsText (std::int64_t samples, double sampleRate, const TimeFormat& timeFormat)
    {
        // Beats run at tempo / 60 per second; e.g. 120 bpm and 48000 samples at 48 kHz give 2000
        // thousandths, shown as 1:3:000 with four beats per bar.
        const auto thousandths = roundHalfAwayFromZero (timeFormat.tempo / 60.0 * 1000.0 * static_cast<double> (samples) / sampleRate);
        const std::int64_t beatsPerBar = timeFormat.beatsPerBar;

        return formatInteger (thousandths / (beatsPerBar * 1000) + 1) + ":"
               + formatInteger ((thousandths / 1000) % beatsPerBar + 1) + ":"
               + padded (thousandths % 1000, 3);
    }

    std::string timeCodeText (std::int64_t samples, double sampleRate, const TimeCode& code)
    {
        const auto frame = frameAt (samples, code, sampleRate);
        // Truncation keeps the frame in progress; drop frame only renames it, e.g. frame 1800
        // becomes label 1802 and shows 00:01:00;02.
        const auto label = code.dropFrame ? toDropFrameLabel (frame) : frame;
        const auto fps = code.framesPerSecond;

        // The label is split by the nominal whole frame rate (30 for 29.97), so hours, minutes and
        // seconds are label time, not clock time.
        return padded (label / (3600 * fps), 2) + ":" + padded ((label / (60 * fps)) % 60, 2) + ":"
               + padded ((label / fps) % 60, 2) + (code.dropFrame ? ";" : ":") + padded (label % fps, 2);
    }

    std::string groupedDigitsText (std::int64_t samples)
    {
        const auto digits = formatInteger (samples);
        // The sign stays in front and groups are counted from the right; e.g. -1234567 gives "-1
        // 234 567".
        const std::size_t signLength = samples < 0 ? 1 : 0;
        std::string text = digits.substr (0, signLength);

        for (std::size_t i = signLength; i < digits.size(); ++i)
        {
            if (i > signLength && (digits.size() - i) % 3 == 0)
                text += ' ';

            text += digits[i];
        }

        return text;
    }

    std::int64_t millisecondsAt (std::int64_t samples, double sampleRate) noexcept
    {
        return roundHalfAwayFromZero (static_cast<double> (samples) * 1000.0 / sampleRate);
    }

    //==========================================================================
    // Reading.
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    std::vector<std::string_view> splitAtSeparators (std::string_view text)
    {
        std::vector<std::string_view> pieces;
        if (text.empty())
            return pieces;

        std::size_t start = 0;
        // Running to i == size closes the last piece, so "1::2" yields three pieces with an empty
        // middle one, and a trailing separator yields an empty last piece.
        for (std::size_t i = 0; i <= text.size(); ++i)
        {
            if (i == text.size() || text[i] == ':' || text[i] == ';' || text[i] == ',')
            {
                pieces.push_back (text.substr (start, i - start));
                start = i + 1;
            }
        }

        return pieces;
    }

    /** The fields of a text by their widths (-1 for any number of digits): the
        separated pieces when there are as many as fields, else cut from the text's
        digits, last field first. */
    std::vector<std::int64_t> readFields (const std::string& text, const std::vector<int>& widths)
    {
        std::vector<std::int64_t> fields (widths.size(), 0);
        const auto pieces = splitAtSeparators (text);

        // Pieces count as fields only when their number matches exactly; otherwise every non-digit
        // character, a sign included, is dropped.
        if (pieces.size() == widths.size())
        {
            for (std::size_t i = 0; i < pieces.size(); ++i)
                fields[i] = readLeadingInt64 (pieces[i]);

            return fields;
        }

        std::string digits;
        for (const char c : text)
            if (isDigit (c))
                digits += c;

        std::string_view left (digits);
        for (std::size_t i = widths.size(); i-- > 0;)
        {
            // A width above 1 takes at most that many digits, any other width all that remain;
            // e.g. "12345678" with the clock widths gives 678 ms, 45 s, 23 min and 1 h.
            const auto width = widths[i] > 1 ? std::min (static_cast<std::size_t> (widths[i]), left.size()) : left.size();
            fields[i] = readLeadingInt64 (left.substr (left.size() - width));
            left.remove_suffix (width);
        }

        return fields;
    }

    /** Sums of products term x factor, saturating. */
    std::int64_t weightedSum (const std::vector<std::int64_t>& terms, const std::vector<std::int64_t>& factors) noexcept
    {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < terms.size(); ++i)
            sum = saturatingAdd (sum, saturatingMultiply (terms[i], factors[i]));

        return sum;
    }

    std::int64_t samplesAtMilliseconds (std::int64_t ms, double sampleRate) noexcept
    {
        return roundHalfAwayFromZero (static_cast<double> (ms) * sampleRate / 1000.0);
    }

    std::int64_t readClockText (const std::string& text, double sampleRate)
    {
        // '.' is no separator, so a point-milliseconds text splits into three pieces and goes
        // through the digit cut, which gives the same fields when every field is fully padded.
        const auto fields = readFields (text, { -1, 2, 2, 3 });
        return samplesAtMilliseconds (weightedSum (fields, { 3600000, 60000, 1000, 1 }), sampleRate);
    }

    std::int64_t readMinutesSecondsText (const std::string& text, double sampleRate)
    {
        const auto fields = readFields (text, { -1, 2, 3 });
        return samplesAtMilliseconds (weightedSum (fields, { 60000, 1000, 1 }), sampleRate);
    }

    // The inverse of barsBeatsText: bars and beats count from 1.
    std::int64_t readBarsBeatsText (const std::string& text, double sampleRate, const TimeFormat& timeFormat)
    {
        const auto fields = readFields (text, { -1, 1, 3 });
        // Bars and beats count from 1, so each loses 1 before weighting; saturatingSubtract keeps
        // a bar field near the minimum from wrapping.
        const auto beats = weightedSum ({ saturatingSubtract (fields[0], 1), saturatingSubtract (fields[1], 1) },
                                        { timeFormat.beatsPerBar, 1 });
        const auto thousandths = weightedSum ({ beats, fields[2] }, { 1000, 1 });

        // Inverts the beat rate of barsBeatsText; e.g. 2000 thousandths at 120 bpm and 48 kHz give
        // 2000 x 60 / 120 x 48000 / 1000 = 48000 samples.
        return roundHalfAwayFromZero (static_cast<double> (thousandths) * 60.0 / timeFormat.tempo * sampleRate / 1000.0);
    }

    std::int64_t readTimeCodeText (const std::string& text, double sampleRate, const TimeCode& code)
    {
        const auto fields = readFields (text, { 2, 2, 2, 2 });
        const auto fps = code.framesPerSecond;
        // Weighted by nominal whole frames per second, matching the split in timeCodeText.
        const auto label = weightedSum (fields, { 3600 * fps, 60 * fps, fps, 1 });
        const auto frame = code.dropFrame ? fromDropFrameLabel (label) : label;

        // Returns the earliest sample that frameAt maps to this frame, not the frame's rounded
        // start time.
        return firstSampleOfFrame (frame, code, sampleRate);
    }

    std::int64_t readGroupedDigitsText (const std::string& text)
    {
        std::string kept;
        // Blanks, ':' and ';' are removed, undoing the grouping of groupedDigitsText; every other
        // character, a sign among them, is left for readLeadingInt64.
        for (const char c : text)
            if (c != ' ' && c != ':' && c != ';')
                kept += c;

        return readLeadingInt64 (kept);
    }
} // namespace

std::string formatTimeText (std::int64_t position, double sampleRate, const TimeFormat& timeFormat)
{
    // Nothing is computed for an unusable rate or form, which also keeps the divisions by rate,
    // tempo and beatsPerBar away from zero.
    if (! isUsable (sampleRate, timeFormat))
        return {};

    const auto samples = saturatingAdd (position, timeFormat.offset);

    switch (timeFormat.format)
    {
        case TimeFormat::hoursMinutesSecondsMilliseconds: return clockText (millisecondsAt (samples, sampleRate), ':');
        case TimeFormat::hoursMinutesSecondsCommaMilliseconds: return clockText (millisecondsAt (samples, sampleRate), ',');
        case TimeFormat::hoursMinutesSecondsPointMilliseconds: return clockText (millisecondsAt (samples, sampleRate), '.');
        case TimeFormat::minutesSecondsMilliseconds: return minutesSecondsText (millisecondsAt (samples, sampleRate));
        case TimeFormat::barsBeatsThousandths: return barsBeatsText (samples, sampleRate, timeFormat);
        case TimeFormat::sampleCount: return groupedDigitsText (samples);
        // Only the time-code forms 3 to 8 reach default, as isUsable admits 0 to 11 and the other
        // forms have cases.
        default: return timeCodeText (samples, sampleRate, timeCodeOf (timeFormat.format));
    }
}

std::string formatTimeText (std::int64_t position, double sampleRate)
{
    return formatTimeText (position, sampleRate, TimeFormat {});
}

bool parseTimeText (const std::string& text, double sampleRate, const TimeFormat& timeFormat, std::int64_t& position)
{
    if (! isUsable (sampleRate, timeFormat))
        return false;

    std::int64_t samples = 0;

    switch (timeFormat.format)
    {
        case TimeFormat::hoursMinutesSecondsMilliseconds:
        case TimeFormat::hoursMinutesSecondsCommaMilliseconds:
        case TimeFormat::hoursMinutesSecondsPointMilliseconds: samples = readClockText (text, sampleRate); break;
        case TimeFormat::minutesSecondsMilliseconds: samples = readMinutesSecondsText (text, sampleRate); break;
        case TimeFormat::barsBeatsThousandths: samples = readBarsBeatsText (text, sampleRate, timeFormat); break;
        case TimeFormat::sampleCount: samples = readGroupedDigitsText (text); break;
        default: samples = readTimeCodeText (text, sampleRate, timeCodeOf (timeFormat.format));
    }

    position = saturatingSubtract (samples, timeFormat.offset);
    return true;
}

bool parseTimeText (const std::string& text, double sampleRate, std::int64_t& position)
{
    return parseTimeText (text, sampleRate, TimeFormat {}, position);
}

// Ten minutes hold 17982 frames (18000 labels less 9 x 2); after the first two
// frames of a ten-minute block every further minute holds 1798 frames.
std::int64_t toDropFrameLabel (std::int64_t frameCount) noexcept
{
    // E.g. frame 17982 is block 1 at offset 0 and gets label 17982 + 18 = 18000, the start of
    // minute 10.
    const auto blocks = frameCount / 17982;
    const auto frameInBlock = frameCount % 17982;
    // A block's first minute keeps all 1800 labels; after its first two frames, every further 1798
    // frames cross a minute that skips two labels, e.g. frame 1800 gives 2 x (1798 / 1798) = 2.
    const auto droppedInBlock = frameInBlock >= 2 ? 2 * ((frameInBlock - 2) / 1798) : 0;

    return saturatingAdd (frameCount, 18 * blocks + droppedInBlock);
}

std::int64_t fromDropFrameLabel (std::int64_t label) noexcept
{
    // Counts minutes from label 2: each whole minute takes back 2 skipped labels and each tenth
    // minute returns them; e.g. label 1802 gives 1800, then 2 x (0 - 1) = -2, so frame 1800.
    const auto fromMinuteTwo = saturatingSubtract (label, 2);
    return saturatingAdd (label, 2 * (fromMinuteTwo / 18000 - fromMinuteTwo / 1800));
}

} // namespace rimo
