/*
 * Checks that each representation reports the kind number the property editor chooses its row
 * element by, along with the property id and name given to its constructor. The header has no
 * property and reports id -1. The text editor also keeps its suggestion list and is not read-only
 * when built this way.
 */
#include "framework/representations/BasePropertyRepresentation.h"

#include "framework/representations/ButtonRepresentation.h"
#include "framework/representations/HeaderRepresentation.h"
#include "framework/representations/TextEditorRepresentation.h"
#include "framework/representations/TimeCodeRepresentation.h"

#include <gtest/gtest.h>

namespace rimo
{

// The property editor picks its row element by these numbers.
TEST (BasePropertyRepresentationTest, KindsAndPropertiesOfEachRepresentation)
{
    const TextEditorRepresentation text (2, "Peak hold time (s)", { "3", "5" });
    const HeaderRepresentation header ("User Interface Settings");
    const ButtonRepresentation button (9, "Reset", "Go", {});
    const TimeCodeRepresentation time (11, "Position", 48000.0);

    struct Case
    {
        // Held by reference, which works because the representations above outlive the case array.
        const BasePropertyRepresentation& representation;
        std::int32_t kind;
        std::int32_t propertyId;
        const char* name;
    };
    const Case cases[] = {
        { text, 0, 2, "Peak hold time (s)" },
        { header, 4, -1, "User Interface Settings" },
        { button, 3, 9, "Reset" },
        { time, 5, 11, "Position" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.representation.getType(), c.kind);
        EXPECT_EQ (c.representation.propertyId, c.propertyId);
        EXPECT_EQ (c.representation.name, c.name);
    }

    EXPECT_FALSE (text.readOnly);
    EXPECT_EQ (text.suggestions, (std::vector<std::string> { "3", "5" }));
}

} // namespace rimo
