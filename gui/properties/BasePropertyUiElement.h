#pragma once

#include "framework/representations/BasePropertyRepresentation.h"
#include "framework/values/PropertyContainer.h"
#include "framework/values/Variant.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace rimo::gui
{

class PropertyEditor;

/** One row of a PropertyEditor: a label and an editing component for one property
    representation. Shows the container's value, reports edits to the editor at
    once and writes the edited value into the container only when the editor
    applies. Owns its component and label; destroying the element takes both out of
    the editor. Message thread only; construction allocates. */
class BasePropertyUiElement
{
public:
    /** editor and container (none allowed) must outlive the element. The label
        exists when the representation's name is not empty: the name, followed by
        ":" except for header rows. */
    BasePropertyUiElement (PropertyEditor& owner, PropertyContainer* edited,
                           std::shared_ptr<BasePropertyRepresentation> shown);
    virtual ~BasePropertyUiElement();

    BasePropertyUiElement (const BasePropertyUiElement&) = delete;
    BasePropertyUiElement& operator= (const BasePropertyUiElement&) = delete;

    /** The editing component; none for a header row. */
    virtual juce::Component* getComponent();

    /** The row's label; none for a representation without name. */
    virtual juce::Label* getLabel();

    /** Writes the row's value into the container, with notification. Nothing here. */
    virtual void applyToContainer();

    /** Shows the container's value, discarding the row's edit. Nothing here. */
    virtual void updateFromContainer();

    /** The property the row edits; -1 for a header. */
    std::int32_t getPropertyId() const noexcept { return propertyId; }

protected:
    /** Reports value to the editor unless it equals the stored value (same bytes;
        the same text for juce::String values, which have no byte form). An empty
        value (a text that gives none) is not reported. */
    void valueEdited (const Variant& value);

    /** The stored value of the row's property; empty when there is none. */
    Variant getStoredValue() const;

    /** True when a and b hold the same bytes, or both hold juce::Strings of the same
        text (they have no byte form). */
    static bool holdsEqualValues (const Variant& a, const Variant& b);

    PropertyEditor& editor;
    PropertyContainer* container = nullptr;
    std::shared_ptr<BasePropertyRepresentation> representation;
    juce::String name;
    std::int32_t propertyId = -1;
    std::unique_ptr<juce::Label> label;
};

} // namespace rimo::gui
