/*
 * Decides host-specific editor behaviour by searching the host application's name for the known
 * video editors, and in those hosts reads the main display's DPI. Both come from HostEnvironment
 * on every call, so a description installed for tests takes effect on the next query.
 */
#include "host/HostEditorRules.h"

#include "host/HostEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rimo
{
namespace
{
    constexpr double standardDpi = 96.0;

    bool hostNameContains (const char* text)
    {
        return HostEnvironment::getHostApplicationName().containsIgnoreCase (text);
    }

    bool isEdius()
    {
        return hostNameContains ("edius");
    }

    // A display that reports no resolution counts as none.
    std::optional<double> mainDisplayDpi()
    {
        const auto dpi = HostEnvironment::getMainDisplayDpi();
        return dpi.has_value() && *dpi > 0.0 ? dpi : std::nullopt;
    }

    // The rectangle is handed over in 16-bit fields.
    int enlargedSide (int side, float enlargement)
    {
        const auto enlarged = std::nearbyint (static_cast<float> (side) * enlargement);
        // Clamping before the cast keeps negative results at 0 and large ones at 32767.
        return static_cast<int> (std::clamp (enlarged, 0.0f, static_cast<float> (std::numeric_limits<std::int16_t>::max())));
    }
}

bool HostEditorRules::isEditorResizable()
{
    return ! isEdius();
}

std::optional<float> HostEditorRules::getEditorScaleFactor()
{
    // Only these two hosts get a fixed scale; elsewhere none is returned, and the editor keeps
    // whatever scale the host sets.
    if (! isEdius() && ! hostNameContains ("resolve"))
        return std::nullopt;

    const auto dpi = mainDisplayDpi();
    if (! dpi.has_value())
        return std::nullopt;

    return static_cast<float> (*dpi) / static_cast<float> (standardDpi);
}

HostEditorRules::RectangleSize HostEditorRules::editorRectForVst2Host (RectangleSize size)
{
    if (! isEdius())
        return size;

    const auto dpi = mainDisplayDpi();
    const auto scale = dpi.has_value() ? static_cast<float> (*dpi / standardDpi) : 1.0f;
    // For example, at 144 DPI s = 1.5 and the enlargement is 0.5 / 1.5 + 1 ≈ 1.333, so 600 x 400
    // becomes 800 x 533. At 96 DPI, or without a display, the factor is 1 and the size is kept.
    const auto enlargement = (scale - 1.0f) / scale + 1.0f;
    return { enlargedSide (size.width, enlargement), enlargedSide (size.height, enlargement) };
}

} // namespace rimo
