#pragma once

#include "framework/representations/ButtonRepresentation.h"
#include "gui/editorbase/IconButton.h"
#include "gui/properties/BasePropertyUiElement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace rimo::gui
{

/** A row with a button (representation kind 3) showing the representation's text
    and icon; a click runs the representation's action. It edits no property: apply
    and update do nothing. Without a name it has no label and shares the right end
    of the row before. Message thread only. */
class ButtonUiElement : public BasePropertyUiElement, public juce::Button::Listener
{
public:
    /** Allocates; an icon whose data no image or SVG reader takes is left out. */
    ButtonUiElement (PropertyEditor& owner, PropertyContainer* edited, std::shared_ptr<ButtonRepresentation> shown);
    ~ButtonUiElement() override;

    /** The button. */
    juce::Component* getComponent() override;

    /** Runs the action, when there is one. */
    void buttonClicked (juce::Button* button) override;

private:
    IconButton button;
    std::function<void()> action;
};

} // namespace rimo::gui
