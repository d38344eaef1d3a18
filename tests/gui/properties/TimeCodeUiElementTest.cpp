/*
 * Checks the time-code row, which shows a 64-bit sample position as hours, minutes, seconds and
 * milliseconds at the representation's sample rate, and writes typed clock time back as samples.
 * Each case sets the property and makes one TimeCodeRepresentation row at 48000 Hz. It then
 * compares the shown text, types, calls applyChanges, and compares the stored variant in byte and
 * text form. A second test checks that other property types and a zero sample rate show nothing
 * and are not written.
 */
#include "gui/properties/TimeCodeUiElement.h"

#include "framework/representations/TimeCodeRepresentation.h"
#include "gui/properties/PropertyEditor.h"
#include "tests/gui/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace rimo::gui
{
namespace
{
    using test::RecordingPageListener;
    using test::shownText;
    using test::typeInto;
    using test::WriteCounter;

    constexpr std::int32_t id = 5;

} // namespace

TEST (TimeCodeUiElementTest, ShowsAndWritesSixtyFourBitPositionsAsClockTime)
{
    struct Case
    {
        const char* name;
        Variant stored;
        juce::String shown;
        juce::String typed;
        Variant written;
    };
    // At 48000 Hz, 175752000 samples are 3661.5 s, shown as 01:01:01:500. Typing 1 s writes 48000,
    // and 0:0:2:500 writes 2.5 × 48000 = 120000, so the fields need not be two digits. A negative
    // second gives -48000 for int64 and clamps to 0 for uint64. A stored 9 samples is under a
    // millisecond and shows as zero.
    const std::vector<Case> cases {
        { "signed", Variant (std::int64_t { 175752000 }), "01:01:01:500", "00:00:01:000", Variant (std::int64_t { 48000 }) },
        { "signed, negative", Variant (std::int64_t { 0 }), "00:00:00:000", "00:00:-1:000", Variant (std::int64_t { -48000 }) },
        { "unsigned", Variant (std::uint64_t { 175752000 }), "01:01:01:500", "0:0:2:500", Variant (std::uint64_t { 120000 }) },
        { "unsigned, negative text", Variant (std::uint64_t { 9 }), "00:00:00:000", "00:00:-1:000", Variant (std::uint64_t { 0 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PropertyContainer container;
        container.setProperty (id, c.stored, false);
        PropertyEditor editor ("Page", &container, PropertyEditor::embedded);
        const auto row = editor.createElement (std::make_shared<TimeCodeRepresentation> (id, "Start", 48000.0));

        EXPECT_EQ (shownText (*row), c.shown);
        typeInto (*row, c.typed);
        editor.applyChanges();

        const auto stored = container.getVariant (id);
        // Both byte form and text form must match, so the written type has to stay the stored one
        // as well as the number.
        EXPECT_EQ (stored.toBytes(), c.written.toBytes());
        EXPECT_EQ (stored.toString(), c.written.toString());
    }
}

TEST (TimeCodeUiElementTest, OtherPropertiesShowNothingAndAreNeverWritten)
{
    struct Case
    {
        const char* name;
        Variant stored;
        double sampleRate;
    };
    // An int32 and a double are left alone even at a valid rate, and so is an int64 when the
    // sample rate is 0.
    const std::vector<Case> cases {
        { "int32", Variant (std::int32_t { 48000 }), 48000.0 },
        { "double", Variant (1.0), 48000.0 },
        { "no sample rate", Variant (std::int64_t { 48000 }), 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PropertyContainer container;
        container.setProperty (id, c.stored, false);
        // Counts writes on the container itself, so a write the page listener does not report is
        // caught as well.
        WriteCounter counter;
        container.addListener (&counter);
        RecordingPageListener listener;
        PropertyEditor editor ("Page", &container, PropertyEditor::embedded);
        editor.addListener (&listener);
        const auto row = editor.createElement (std::make_shared<TimeCodeRepresentation> (id, "Start", c.sampleRate));

        EXPECT_EQ (shownText (*row), "");
        typeInto (*row, "00:00:01:000");
        editor.applyChanges();

        EXPECT_TRUE (listener.edits.empty());
        EXPECT_EQ (counter.writes, 0);
        // Both listeners are removed while the editor and the container still exist.
        editor.removeListener (&listener);
        container.removeListener (&counter);
    }
}

} // namespace rimo::gui
