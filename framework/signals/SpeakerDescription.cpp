/*
 * Builds a speaker description by a linear search of a fixed table keyed by speaker code. It
 * copies the entry's position, low-frequency cut-off and short name, and translates only the long
 * name. A code missing from the table keeps the field defaults and gets fixed placeholder names.
 */
#include "framework/signals/SpeakerDescription.h"

#include "framework/values/Localization.h"

#include <algorithm>
#include <array>

namespace rimo::audio
{
namespace
{
    // One table row holds the code, English name, abbreviation, position on the axes described for
    // SpeakerDescription, and a cut-off. The cut-off is -1 in every row but the low-frequency one.
    struct SpeakerEntry
    {
        std::int32_t type;
        const char* name;
        const char* shortName;
        float x, y, z;
        float lfeCutoff;
    };

    // Rows are in ascending code order with no rows for 18 and 20; find_if does not rely on the
    // order.
    constexpr std::array<SpeakerEntry, 23> speakerTable { {
        { 1, "Mono", "M", 0.0f, 1.0f, 0.0f, -1.0f },
        { 2, "Left", "L", -1.0f, 1.0f, 0.0f, -1.0f },
        { 3, "Right", "R", 1.0f, 1.0f, 0.0f, -1.0f },
        { 4, "Center", "C", 0.0f, 1.0f, 0.0f, -1.0f },
        { 5, "Low frequency effects", "LFE", 0.0f, -1.0f, 0.0f, 120.0f },
        { 6, "Left surround", "LS", -1.0f, -1.0f, 0.0f, -1.0f },
        { 7, "Right surround", "RS", 1.0f, -1.0f, 0.0f, -1.0f },
        { 8, "Left of center", "LC", -0.5f, 1.0f, 0.0f, -1.0f },
        { 9, "Right of center", "RC", 0.5f, 1.0f, 0.0f, -1.0f },
        { 10, "Surround", "S", 0.0f, -1.0f, 0.0f, -1.0f },
        { 11, "Wide left", "WL", -1.0f, 0.5f, 0.0f, -1.0f },
        { 12, "Wide right", "WR", 1.0f, 0.5f, 0.0f, -1.0f },
        { 13, "Side left", "SL", -1.0f, 0.0f, 0.0f, -1.0f },
        { 14, "Side right", "SR", 1.0f, 0.0f, 0.0f, -1.0f },
        { 15, "Top front left", "TFL", -1.0f, 1.0f, 1.0f, -1.0f },
        { 16, "Top front center", "TFC", 0.0f, 1.0f, 1.0f, -1.0f },
        { 17, "Top front right", "TFR", 1.0f, 1.0f, 1.0f, -1.0f },
        { 19, "Top middle", "TM", 0.0f, 0.0f, 1.0f, -1.0f },
        { 21, "Top rear left", "TRL", -1.0f, -1.0f, 1.0f, -1.0f },
        { 22, "Top rear center", "TRC", 0.0f, -1.0f, 1.0f, -1.0f },
        { 23, "Top rear right", "TRR", 1.0f, -1.0f, 1.0f, -1.0f },
        { 24, "Top side left", "TSL", -1.0f, 0.0f, 1.0f, -1.0f },
        { 25, "Top side right", "TSR", 1.0f, 0.0f, 1.0f, -1.0f },
    } };
} // namespace

SpeakerDescription::SpeakerDescription (std::int32_t speakerType)
    : type (speakerType)
{
    const auto entry = std::find_if (speakerTable.begin(), speakerTable.end(),
                                     [speakerType] (const SpeakerEntry& e) { return e.type == speakerType; });

    // The placeholder names are set directly, not translated, and the position stays 0, 0, 0 with
    // cut-off -1.
    if (entry == speakerTable.end())
    {
        shortName = "N/A";
        name = "Undefined";
        return;
    }

    x = entry->x;
    y = entry->y;
    z = entry->z;
    lfeCutoff = entry->lfeCutoff;
    shortName = entry->shortName;
    name = localization::translate (entry->name);
}

} // namespace rimo::audio
