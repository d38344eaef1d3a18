#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace rimo::gui
{

/** The toolkit's icons (resources/README.md): SVG documents drawn in opaque black. */
enum class Icon
{
    CaretUp,
    CaretRight,
    CaretDown,
    CaretLeft,
    PowerOff,
    Delete,
    Reset,
    Minus,
    Plus,
    Undo,
    Redo,
    ArrowRight,
    ArrowLeft,
    Menu,
    ChevronRight,
    ChevronLeft,
    Search,
    Wrench,
    Logo,
    LogoWithName
};

/** A new drawable of icon, parsed from its SVG document: a composite whose content
    area is the document's canvas. Message thread; allocates. */
std::unique_ptr<juce::Drawable> createIcon (Icon icon);

/** createIcon with its opaque black replaced by colour. Message thread; allocates. */
std::unique_ptr<juce::Drawable> createIcon (Icon icon, juce::Colour colour);

} // namespace rimo::gui
