#pragma once

#include <BrinkIcons.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace rimo::gui
{

/** The toolkit's icons: SVG documents drawn in opaque black, one per name of the
    icon list in resources/CMakeLists.txt, in its order (CaretUp, CaretRight, ...). */
enum class Icon
{
#define BRINK_ICON_ENUMERATOR(name) name,
    BRINK_ICONS (BRINK_ICON_ENUMERATOR)
#undef BRINK_ICON_ENUMERATOR
};

/** A new drawable of icon, parsed from its SVG document: a composite whose content
    area is the document's canvas. Message thread; allocates. */
std::unique_ptr<juce::Drawable> createIcon (Icon icon);

/** createIcon with its opaque black replaced by colour. Message thread; allocates. */
std::unique_ptr<juce::Drawable> createIcon (Icon icon, juce::Colour colour);

} // namespace rimo::gui
