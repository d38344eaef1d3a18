/*
 * Implements the row base. The constructor converts the representation's UTF-8 name and creates
 * the label. valueEdited checks an edit against the container's stored value before passing it to
 * the owning PropertyEditor's propertyEdited. The component, apply and update hooks do nothing
 * here and are left for row kinds to override.
 */
#include "gui/properties/BasePropertyUiElement.h"

#include "framework/values/Utf8.h"
#include "gui/properties/PropertyEditor.h"

#include <utility>

namespace rimo::gui
{
BasePropertyUiElement::BasePropertyUiElement (PropertyEditor& owner, PropertyContainer* edited,
                                              std::shared_ptr<BasePropertyRepresentation> shown)
    : editor (owner),
      container (edited),
      representation (std::move (shown)),
      name (files::fromUtf8 (representation->name)),
      propertyId (representation->propertyId)
{
    // With no name there is no label, so getLabel returns null and the page's layout treats the
    // row as label-less.
    if (name.isEmpty())
        return;

    const bool isHeader = representation->getType() == BasePropertyRepresentation::headerKind;
    label = std::make_unique<juce::Label> (name, isHeader ? name : name + ":");
}

BasePropertyUiElement::~BasePropertyUiElement() = default;

juce::Component* BasePropertyUiElement::getComponent() { return nullptr; }

juce::Label* BasePropertyUiElement::getLabel() { return label.get(); }

void BasePropertyUiElement::applyToContainer() {}

void BasePropertyUiElement::updateFromContainer() {}

void BasePropertyUiElement::valueEdited (const Variant& value)
{
    // An edit that yields no value is dropped before the container is read.
    if (value.isEmpty())
        return;

    const auto stored = getStoredValue();

    // An empty stored value (no container, or nothing stored) never matches, so the edit is always
    // reported in that case.
    if (stored.isEmpty() || ! holdsEqualValues (stored, value))
        editor.propertyEdited (propertyId, value);
}

bool BasePropertyUiElement::holdsEqualValues (const Variant& a, const Variant& b)
{
    // A string against a non-string is always unequal, e.g. the text "5" against a stored integer
    // 5, so such an edit is reported.
    if (a.is<juce::String>() || b.is<juce::String>())
        return a.is<juce::String>() && b.is<juce::String>() && a.get<juce::String>() == b.get<juce::String>();

    return a.toBytes() == b.toBytes();
}

Variant BasePropertyUiElement::getStoredValue() const
{
    return container != nullptr ? container->getVariant (propertyId) : Variant();
}

} // namespace rimo::gui
