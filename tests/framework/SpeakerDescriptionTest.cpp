/*
 * Checks that SpeakerDescription, built from a speaker type code, carries the code together with
 * its long name, short name, x/y/z position and LFE cutoff. Codes outside the table, including
 * gaps such as 18 and 20, give "Undefined", "N/A", a zero position and a cutoff of -1. A
 * translation function installed through localization is applied to the long name once, when the
 * description is made. The fixture removes that function after each test so later tests see
 * untranslated names.
 */
#include "framework/signals/SpeakerDescription.h"

#include "framework/values/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

namespace rimo::audio
{
namespace
{
    /** Removes any translation hook a test installed. */
    class SpeakerDescriptionTest : public ::testing::Test
    {
    protected:
        void TearDown() override { localization::setTranslationFunction ({}); }
    };

    struct Expected
    {
        std::int32_t type;
        const char* name;
        const char* shortName;
        float x, y, z, lfeCutoff;
    };

    // In this table, left is x -1, front is y 1 and the top layer is z 1. Every cutoff is -1
    // except the one for type 5, which is 120.
    constexpr Expected speakerTypes[] = {
        { 1, "Mono", "M", 0, 1, 0, -1 },
        { 2, "Left", "L", -1, 1, 0, -1 },
        { 3, "Right", "R", 1, 1, 0, -1 },
        { 4, "Center", "C", 0, 1, 0, -1 },
        { 5, "Low frequency effects", "LFE", 0, -1, 0, 120 },
        { 6, "Left surround", "LS", -1, -1, 0, -1 },
        { 7, "Right surround", "RS", 1, -1, 0, -1 },
        { 8, "Left of center", "LC", -0.5f, 1, 0, -1 },
        { 9, "Right of center", "RC", 0.5f, 1, 0, -1 },
        { 10, "Surround", "S", 0, -1, 0, -1 },
        { 11, "Wide left", "WL", -1, 0.5f, 0, -1 },
        { 12, "Wide right", "WR", 1, 0.5f, 0, -1 },
        { 13, "Side left", "SL", -1, 0, 0, -1 },
        { 14, "Side right", "SR", 1, 0, 0, -1 },
        { 15, "Top front left", "TFL", -1, 1, 1, -1 },
        { 16, "Top front center", "TFC", 0, 1, 1, -1 },
        { 17, "Top front right", "TFR", 1, 1, 1, -1 },
        { 19, "Top middle", "TM", 0, 0, 1, -1 },
        { 21, "Top rear left", "TRL", -1, -1, 1, -1 },
        { 22, "Top rear center", "TRC", 0, -1, 1, -1 },
        { 23, "Top rear right", "TRR", 1, -1, 1, -1 },
        { 24, "Top side left", "TSL", -1, 0, 1, -1 },
        { 25, "Top side right", "TSR", 1, 0, 1, -1 },
        { 0, "Undefined", "N/A", 0, 0, 0, -1 },
        { 18, "Undefined", "N/A", 0, 0, 0, -1 },
        { 20, "Undefined", "N/A", 0, 0, 0, -1 },
        { 26, "Undefined", "N/A", 0, 0, 0, -1 },
        { 99, "Undefined", "N/A", 0, 0, 0, -1 },
        { -1, "Undefined", "N/A", 0, 0, 0, -1 },
        { INT_MIN, "Undefined", "N/A", 0, 0, 0, -1 },
    };

    std::string upperCase (std::string text)
    {
        // Each character passes through unsigned char, because std::toupper on a negative char
        // value is undefined.
        std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return char (std::toupper (c)); });
        return text;
    }
} // namespace

TEST_F (SpeakerDescriptionTest, EveryTypeGetsItsNamesAndPosition)
{
    for (const auto& e : speakerTypes)
    {
        const SpeakerDescription speaker (e.type);
        SCOPED_TRACE (e.type);
        // The type code is copied as given, even for -1 and INT_MIN.
        EXPECT_EQ (speaker.type, e.type) << "the code is kept, also outside the table";
        EXPECT_EQ (speaker.name, e.name);
        EXPECT_EQ (speaker.shortName, e.shortName);
        EXPECT_EQ (speaker.x, e.x);
        EXPECT_EQ (speaker.y, e.y);
        EXPECT_EQ (speaker.z, e.z);
        EXPECT_EQ (speaker.lfeCutoff, e.lfeCutoff);
    }
}

TEST_F (SpeakerDescriptionTest, NamesAreTranslatedWhenMadeExceptUndefined)
{
    localization::setTranslationFunction (upperCase);

    for (const auto& e : speakerTypes)
    {
        const SpeakerDescription speaker (e.type);
        const bool known = std::string (e.name) != "Undefined";
        // Only the "Undefined" name escapes translation.
        EXPECT_EQ (speaker.name, known ? upperCase (e.name) : std::string ("Undefined")) << e.type;
        EXPECT_EQ (speaker.shortName, e.shortName) << e.type << ": short names stay as they are";
    }

    const SpeakerDescription left (2);
    localization::setTranslationFunction ({});
    // The hook was removed before this check, yet the name stays upper case, because it was stored
    // at construction.
    EXPECT_EQ (left.name, "LEFT") << "the translation is taken once, when the description is made";
}

} // namespace rimo::audio
