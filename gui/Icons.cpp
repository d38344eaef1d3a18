/*
 * Creates juce::Drawable icons from SVG documents held in the BrinkResources data. documentOf maps
 * each Icon to its data pointer and byte count. createIcon parses that data into a drawable. The
 * coloured overload then swaps the document's opaque black for the given colour.
 */
#include "gui/Icons.h"

#include <BrinkResources.h>

namespace rimo::gui
{
namespace
{
    // A view of one embedded document: the pointer and byte count from the resource tables, with
    // no copy of the bytes.
    struct Document
    {
        const char* data;
        int size;
    };

    Document documentOf (Icon icon)
    {
        using namespace BrinkResources;

        switch (icon)
        {
            case Icon::CaretUp:      return { CaretUp_svg, CaretUp_svgSize };
            case Icon::CaretRight:   return { CaretRight_svg, CaretRight_svgSize };
            case Icon::CaretDown:    return { CaretDown_svg, CaretDown_svgSize };
            case Icon::CaretLeft:    return { CaretLeft_svg, CaretLeft_svgSize };
            case Icon::PowerOff:     return { PowerOff_svg, PowerOff_svgSize };
            case Icon::Delete:       return { Delete_svg, Delete_svgSize };
            case Icon::Reset:        return { Reset_svg, Reset_svgSize };
            case Icon::Minus:        return { Minus_svg, Minus_svgSize };
            case Icon::Plus:         return { Plus_svg, Plus_svgSize };
            case Icon::Undo:         return { Undo_svg, Undo_svgSize };
            case Icon::Redo:         return { Redo_svg, Redo_svgSize };
            case Icon::ArrowRight:   return { ArrowRight_svg, ArrowRight_svgSize };
            case Icon::ArrowLeft:    return { ArrowLeft_svg, ArrowLeft_svgSize };
            case Icon::Menu:         return { Menu_svg, Menu_svgSize };
            case Icon::ChevronRight: return { ChevronRight_svg, ChevronRight_svgSize };
            case Icon::ChevronLeft:  return { ChevronLeft_svg, ChevronLeft_svgSize };
            case Icon::Search:       return { Search_svg, Search_svgSize };
            case Icon::Wrench:       return { Wrench_svg, Wrench_svgSize };
            case Icon::Logo:         return { Logo_svg, Logo_svgSize };
            case Icon::LogoWithName: return { LogoWithName_svg, LogoWithName_svgSize };
        }

        // Reached only for an Icon value that no case names, such as one cast from an out-of-range
        // integer; the switch covers all twenty enumerators.
        return { Logo_svg, Logo_svgSize };
    }
}

std::unique_ptr<juce::Drawable> createIcon (Icon icon)
{
    const auto document = documentOf (icon);
    // The resource tables give the size as int; it is cast to size_t for the parser.
    return juce::Drawable::createFromImageData (document.data, static_cast<size_t> (document.size));
}

std::unique_ptr<juce::Drawable> createIcon (Icon icon, juce::Colour colour)
{
    auto drawable = createIcon (icon);
    // Only exact opaque black is swapped; other colours and partly transparent blacks in the
    // document stay as drawn.
    drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}

} // namespace rimo::gui
