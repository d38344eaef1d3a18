/*
 * Tests MultipleChoiceRepresentation. getSelectedIndex reads the stored property and returns the
 * index, counted from 1, of the first choice equal to it. It returns -1 when nothing is stored or
 * no choice matches, and rethrows Variant's type error when it compares values of different types.
 * getChoiceValue also counts from 1 and returns an empty Variant outside the range.
 */
#include "framework/representations/MultipleChoiceRepresentation.h"

#include "framework/values/Localization.h"
#include "framework/values/PropertyContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rimo
{
namespace
{
    using localization::Language;

    // Property id 7; Off is choice 1 and On is choice 2.
    const MultipleChoiceRepresentation<bool> onOff (7, "Switch", { { "Off", false }, { "On", true } });

    // Passes only when getSelectedIndex throws a runtime_error with Variant's exact message;
    // returning normally counts as a failure.
    void expectTypeError (const MultipleChoiceBase& representation, const PropertyContainer& container)
    {
        try
        {
            representation.getSelectedIndex (container);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ (error.what(), "Variant::get: Invalid type exception.");
        }
    }
} // namespace

TEST (MultipleChoiceRepresentationTest, SelectedIndexIsTheFirstMatchingChoiceFromOne)
{
    const MultipleChoiceRepresentation<Language> languages (4, "Language",
                                                            { { "English", Language::English }, { "Deutsch", Language::German }, { "Also German", Language::German } });

    struct Case
    {
        const char* name;
        const MultipleChoiceBase& representation;
        Variant stored;
        std::int32_t expected;
    };
    // German matches "Deutsch" at 2 before "Also German" at 3. An empty Variant in "absent" means
    // nothing is stored.
    const Case cases[] = {
        { "true", onOff, Variant (true), 2 },
        { "false", onOff, Variant (false), 1 },
        { "absent", onOff, Variant(), -1 },
        { "enumeration", languages, Variant (Language::English), 1 },
        { "duplicate values: first wins", languages, Variant (Language::German), 2 },
        { "no choice matches", languages, Variant (Language::Dutch), -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PropertyContainer container;

        // An empty case stands for a missing entry, so nothing is stored instead of storing an
        // empty Variant.
        if (! c.stored.isEmpty())
            container.setProperty (c.representation.propertyId, c.stored, false);

        EXPECT_EQ (c.representation.getSelectedIndex (container), c.expected);
    }
}

TEST (MultipleChoiceRepresentationTest, AnEntryOrChoiceOfAnotherTypeRaisesTheTypeError)
{
    PropertyContainer container;
    // An int32 sits where bool choices expect a bool, so the comparison throws.
    container.setProperty (7, std::int32_t (1), false);
    expectTypeError (onOff, container);

    MultipleChoiceRepresentation<bool> mixed (7, "Mixed", { { "Off", false } });
    // The choices are compared in order and stop at the first match. false matches choice 1 before
    // the int32 choice is reached, while true must first be compared with that choice at 2 and
    // throws.
    mixed.choices.emplace_back ("Bad", Variant (std::int32_t (1)));
    mixed.choices.emplace_back ("On", Variant (true));
    container.setProperty (7, Variant (false), false);
    EXPECT_EQ (mixed.getSelectedIndex (container), 1); // matched before the bad choice
    container.setProperty (7, Variant (true), false);
    expectTypeError (mixed, container);
}

TEST (MultipleChoiceRepresentationTest, ChoiceValuesAreNumberedFromOneAndShareTheirValue)
{
    EXPECT_TRUE (onOff.getChoiceValue (0).isEmpty());
    EXPECT_TRUE (onOff.getChoiceValue (3).isEmpty());
    EXPECT_TRUE (onOff.getChoiceValue (-1).isEmpty());
    EXPECT_FALSE (onOff.getChoiceValue (1).get<bool>());
    EXPECT_TRUE (onOff.getChoiceValue (2).get<bool>());
    // The returned Variant shares its implementation with the stored choice rather than holding a
    // separate one.
    EXPECT_EQ (onOff.getChoiceValue (2).getImpl(), onOff.choices[1].second.getImpl());
    EXPECT_EQ (onOff.getType(), BasePropertyRepresentation::multipleChoiceKind);
}

} // namespace rimo
