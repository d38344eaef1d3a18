#pragma once

#include <cstdint>
#include <string>

// Positions in a signal shown and read as text: clock time, minutes and seconds,
// bars and beats, film and video time codes, plain sample counts. Pure functions:
// any thread; the text results allocate.
namespace rimo
{

/** Selects and parameterises a time text. */
struct TimeFormat
{
    /** The text forms; the values are fixed. */
    enum Form : std::int32_t
    {
        hoursMinutesSecondsMilliseconds = 0, ///< HH:MM:SS:mmm
        minutesSecondsMilliseconds = 1, ///< M"m "SS"s:"mmm
        barsBeatsThousandths = 2, ///< bar:beat:thousandths, counted from 1
        timeCode23976 = 3, ///< HH:MM:SS:FF, 24 frames at the rate x 1.001
        timeCode24 = 4, ///< HH:MM:SS:FF, 24 frames per second
        timeCode25 = 5, ///< HH:MM:SS:FF, 25 frames per second
        timeCode2997 = 6, ///< HH:MM:SS:FF, 30 frames at the rate x 1.001
        timeCode2997DropFrame = 7, ///< HH:MM:SS;FF, drop-frame labels of form 6
        timeCode30 = 8, ///< HH:MM:SS:FF, 30 frames per second
        sampleCount = 9, ///< digits in groups of three ("1 234 567")
        hoursMinutesSecondsCommaMilliseconds = 10, ///< HH:MM:SS,mmm
        hoursMinutesSecondsPointMilliseconds = 11 ///< HH:MM:SS.mmm
    };

    /** The form, a Form value; others format as an empty text and never read. */
    std::int32_t format = hoursMinutesSecondsMilliseconds;

    /** Beats per minute, for bars and beats; must be positive. */
    double tempo = 120.0;

    /** Beats in a bar, for bars and beats; must be at least 1. */
    std::int32_t beatsPerBar = 4;

    /** Samples added to a position before it is formatted and subtracted after a
        text is read. */
    std::int64_t offset = 0;
};

/** The text of a position in samples at sampleRate (Hz) in the record's form.
    Negative fields keep their sign ("00:00:-1:-500"). Empty for an unknown form, a
    sample rate that is not positive and finite, or bars and beats without a
    positive tempo and beats per bar. */
std::string formatTimeText (std::int64_t position, double sampleRate, const TimeFormat& timeFormat);

/** formatTimeText with the default record (HH:MM:SS:mmm, no offset). */
std::string formatTimeText (std::int64_t position, double sampleRate);

/** Reads a text of the record's form into position (samples at sampleRate).
    Forgiving: missing or unreadable fields read as 0, and a text without the form's
    separators is cut into fields from its digits, last field first. Totals
    saturate at the 64-bit range. A time code reads as the first sample shown with
    that frame. False, with position unchanged, where formatTimeText gives an empty
    text. */
bool parseTimeText (const std::string& text, double sampleRate, const TimeFormat& timeFormat, std::int64_t& position);

/** parseTimeText with the default record (HH:MM:SS:mmm, no offset). */
bool parseTimeText (const std::string& text, double sampleRate, std::int64_t& position);

/** The drop-frame label number of a frame count at 29.97 frames per second: labels
    0 and 1 of every minute are skipped except in every tenth minute. Frame counts
    from 0 to the 64-bit range / 1.002. */
std::int64_t toDropFrameLabel (std::int64_t frameCount) noexcept;

/** The frame count of a drop-frame label number; the inverse of toDropFrameLabel. */
std::int64_t fromDropFrameLabel (std::int64_t label) noexcept;

} // namespace rimo
