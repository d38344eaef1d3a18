/*
 * Checks HostEditorRules against a table of host executables and main-display DPIs. Each row is
 * applied through a ScopedHostEnvironment for one loop pass. For each row the test checks whether
 * the editor is resizable, its optional scale factor, and the rectangle a 680 × 424 editor gets. A
 * second test checks how odd sides round at 192 DPI.
 */
#include "host/HostEditorRules.h"
#include "tests/support/ScopedHostEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

namespace rimo
{
namespace
{
    using test::ScopedHostEnvironment;

    // One row of the table. An empty dpi means no main-display DPI is reported, and an empty scale
    // means no factor is expected.
    struct HostCase
    {
        const char* path;
        std::optional<double> dpi;
        bool resizable;
        std::optional<float> scale;
        HostEditorRules::RectangleSize rectangleOf680x424;
    };

    // In the EDIUS-named rows the scale is dpi / 96 (120 → 1.25), but the rectangle grows by less:
    // 816 is 680 × 1.2, and 509 is 424 × 1.2 = 508.8 rounded. In those rows a DPI of 0, or none at
    // all, gives no scale and leaves the rectangle unchanged.
    const HostCase hostCases[] = {
        { "/opt/GV/EDIUS.exe", 120.0, false, 1.25f, { 816, 509 } },
        { "/opt/GV/edius", 144.0, false, 1.5f, { 907, 565 } },
        { "/opt/GV/Edius X", 192.0, false, 2.0f, { 1020, 636 } },
        { "/opt/GV/EDIUS.exe", 96.0, false, 1.0f, { 680, 424 } },
        { "/opt/GV/EDIUS.exe", std::nullopt, false, std::nullopt, { 680, 424 } },
        { "/opt/GV/EDIUS.exe", 0.0, false, std::nullopt, { 680, 424 } },
        { "/opt/resolve/bin/Resolve", 120.0, true, 1.25f, { 680, 424 } },
        { "/opt/resolve/bin/resolve", 96.0, true, 1.0f, { 680, 424 } },
        { "/opt/resolve/bin/resolve", std::nullopt, true, std::nullopt, { 680, 424 } },
        { "/usr/bin/reaper", 120.0, true, std::nullopt, { 680, 424 } },
        // Only the name counts, not the folder it is in.
        { "/opt/edius/resolve.d/bitwig", 120.0, true, std::nullopt, { 680, 424 } },
    };
}

TEST (HostEditorRulesTest, FollowsTheHostNameAndTheMainDisplay)
{
    for (const auto& host : hostCases)
    {
        const ScopedHostEnvironment environment ({ host.path, host.dpi });
        const auto where = ::testing::Message() << host.path << " at " << host.dpi.value_or (-1.0) << " DPI";

        EXPECT_EQ (HostEditorRules::isEditorResizable(), host.resizable) << where;
        EXPECT_EQ (HostEditorRules::getEditorScaleFactor(), host.scale) << where;
        const auto rectangle = HostEditorRules::editorRectForVst2Host ({ 680, 424 });
        EXPECT_EQ (rectangle.width, host.rectangleOf680x424.width) << where;
        EXPECT_EQ (rectangle.height, host.rectangleOf680x424.height) << where;
    }
}

TEST (HostEditorRulesTest, EdiusRectangleRoundsHalvesToEven)
{
    // 192 DPI enlarges by exactly 3/2, so odd sides land on halves.
    const ScopedHostEnvironment environment ({ "/opt/GV/EDIUS.exe", 192.0 });

    const struct
    {
        int side;
        int enlarged;
    } cases[] = { { 1, 2 }, { 3, 4 }, { 5, 8 }, { 7, 10 }, { 9, 14 }, { 2, 3 }, { 0, 0 }, { 30000, 32767 } };

    for (const auto& c : cases)
    {
        const auto rectangle = HostEditorRules::editorRectForVst2Host ({ c.side, c.side });
        EXPECT_EQ (rectangle.width, c.enlarged) << c.side;
        EXPECT_EQ (rectangle.height, c.enlarged) << c.side;
    }
}

} // namespace rimo
