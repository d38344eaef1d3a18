#pragma once

#include "framework/representations/TextEditorRepresentation.h"
#include "gui/properties/TextFieldUiElement.h"

#include <memory>

namespace rimo::gui
{

/** A row editing a property as text (representation kinds 0 and 1), by the type
    the container holds: bools as the translated "On" and "Off" (any other text
    is false), doubles and floats as numbers, integers as decimal digits (leading
    digits read, out-of-range numbers clamped to the type), texts as themselves.
    A property of another type, or none, shows an empty text and is never written.
    A TextEditorRepresentation gives suggestions and the read-only flag; any other
    representation gets a plain text field. Message thread only. */
class TextEditorUiElement : public TextFieldUiElement
{
public:
    /** Shows the container's value. Allocates. */
    TextEditorUiElement (PropertyEditor& owner, PropertyContainer* edited, std::shared_ptr<BasePropertyRepresentation> shown);

protected:
    juce::String textOf (const Variant& stored) const override;
    Variant valueOf (const juce::String& text, const Variant& stored) const override;
};

} // namespace rimo::gui
