/*
 * Styles a header row's label as a 16-point bold sans-serif title, coloured in full contrast to
 * the background colour found for the label.
 */
#include "gui/properties/HeaderUiElement.h"

#include "gui/themes/BaseTheme.h"
#include "gui/themes/ColourIds.h"

#include <utility>

namespace rimo::gui
{
namespace
{
    constexpr float titleHeight = 16.0f;
} // namespace

HeaderUiElement::HeaderUiElement (PropertyEditor& owner, PropertyContainer* edited, std::shared_ptr<BasePropertyRepresentation> shown)
    : BasePropertyUiElement (owner, edited, std::move (shown))
{
    // A nameless header has no label to style and shows nothing.
    if (label == nullptr)
        return;

    label->setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", titleHeight));
    label->setColour (juce::Label::textColourId, findColourOrBlack (*label, colourIds::background).contrasting (1.0f));
}

} // namespace rimo::gui
