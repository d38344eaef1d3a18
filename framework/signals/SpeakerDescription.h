#pragma once

#include <cstdint>
#include <string>

namespace rimo::audio
{

/** The names and position of the speaker of one channel, made from a speaker type
    code. Signal formats share one per channel through shared pointers and never
    change it after it is made. */
struct SpeakerDescription
{
    /** Fills the fields from the speaker type table: name translated through
        rimo::localization::translate, short name as is. Codes outside the table (0,
        18, 20, negative, above 25) give "Undefined" (not translated), "N/A" and
        position 0, 0, 0, keeping the code. Message thread; allocates. */
    explicit SpeakerDescription (std::int32_t speakerType);

    /** The code the description was made from. */
    std::int32_t type = 0;

    /** Position: x -1 left to +1 right, y +1 front to -1 rear, z 0 at ear height
        and 1 above. */
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    /** Cut-off of the low-frequency channel in Hz; -1 for every other type. */
    float lfeCutoff = -1.0f;

    /** Abbreviation such as "L" or "LFE" (UTF-8). */
    std::string shortName;

    /** Display name such as "Left", translated (UTF-8). */
    std::string name;
};

} // namespace rimo::audio
