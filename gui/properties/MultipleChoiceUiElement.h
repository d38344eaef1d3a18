#pragma once

#include "framework/representations/MultipleChoiceBase.h"
#include "gui/properties/BasePropertyUiElement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace rimo::gui
{

/** A row choosing a property's value from a drop-down of the representation's
    choices (representation kind 2), numbered from 1 in list order; a choice with an
    empty label is left out but keeps its number. A stored value that matches no
    choice, or is of another type than the choices, selects nothing, and then
    applying writes nothing. Message thread only. */
class MultipleChoiceUiElement : public BasePropertyUiElement, public juce::ComboBox::Listener
{
public:
    /** Shows the container's value. Allocates. */
    MultipleChoiceUiElement (PropertyEditor& owner, PropertyContainer* edited, std::shared_ptr<MultipleChoiceBase> shown);
    ~MultipleChoiceUiElement() override;

    /** The drop-down. */
    juce::Component* getComponent() override;

    /** Stores the selected choice's value, with notification; nothing when none is
        selected. */
    void applyToContainer() override;

    /** Selects the choice of the stored value, without change notification. */
    void updateFromContainer() override;

    /** Reports the selected choice's value. */
    void comboBoxChanged (juce::ComboBox* comboBox) override;

private:
    std::int32_t storedChoiceNumber() const;

    std::shared_ptr<MultipleChoiceBase> choices;
    juce::ComboBox comboBox;
};

} // namespace rimo::gui
