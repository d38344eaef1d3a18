/*
 * Builds a button row whose style flags follow what the representation supplies. Button text gives
 * the text style, and icon data that decodes to a Drawable gives the icon style; with neither, the
 * flags stay 0. A click runs the action copied at construction.
 */
#include "gui/properties/ButtonUiElement.h"

#include "framework/values/Utf8.h"

#include <utility>

namespace rimo::gui
{

ButtonUiElement::ButtonUiElement (PropertyEditor& owner, PropertyContainer* edited, std::shared_ptr<ButtonRepresentation> shown)
    : BasePropertyUiElement (owner, edited, shown),
      button ({}, {}),
      action (shown->action)
{
    int styleFlags = 0;

    if (! shown->buttonText.empty())
    {
        button.setButtonText (files::fromUtf8 (shown->buttonText));
        styleFlags |= IconButton::textStyle;
    }

    if (! shown->iconData.empty())
    {
        // Data that no reader decodes gives null, so both the icon and its style flag are skipped.
        if (auto icon = juce::Drawable::createFromImageData (shown->iconData.data(), shown->iconData.size()))
        {
            button.setIcon (std::move (icon));
            styleFlags |= IconButton::iconStyle;
        }
    }

    button.setStyleFlags (styleFlags);
    // The element listens to its own button, so buttonClicked runs the action.
    button.addListener (this);
}

ButtonUiElement::~ButtonUiElement() = default;

juce::Component* ButtonUiElement::getComponent()
{
    return &button;
}

void ButtonUiElement::buttonClicked (juce::Button*)
{
    if (action)
        action();
}

} // namespace rimo::gui
