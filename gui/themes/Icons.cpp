/*
 * Maps each Icon enumerator to its embedded SVG resource through the same BRINK_ICONS list that
 * defines the enum, then parses that document into a new drawable, optionally recolouring its
 * black.
 */
#include "gui/themes/Icons.h"

#include <BrinkResources.h>

namespace rimo::gui
{
namespace
{
    struct Document
    {
        const char* data;
        int size;
    };

    Document documentOf (Icon icon)
    {
        using namespace BrinkResources;

        // The resource of icons/<name>.svg is <name>_svg, as JUCE names binary data.
        switch (icon)
        {
#define BRINK_ICON_DOCUMENT(name) \
    case Icon::name: return { name##_svg, name##_svgSize };
            BRINK_ICONS (BRINK_ICON_DOCUMENT)
#undef BRINK_ICON_DOCUMENT
        }

        // Reached only for a value outside the enumerators, which falls back to the Logo document.
        return { Logo_svg, Logo_svgSize };
    }
}

std::unique_ptr<juce::Drawable> createIcon (Icon icon)
{
    const auto document = documentOf (icon);
    return juce::Drawable::createFromImageData (document.data, static_cast<size_t> (document.size));
}

std::unique_ptr<juce::Drawable> createIcon (Icon icon, juce::Colour colour)
{
    auto drawable = createIcon (icon);
    drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}

} // namespace rimo::gui
