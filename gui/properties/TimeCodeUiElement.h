#pragma once

#include "framework/representations/TimeCodeRepresentation.h"
#include "framework/values/TimeText.h"
#include "gui/properties/TextFieldUiElement.h"

#include <memory>

namespace rimo::gui
{

/** A row editing a position in samples (a signed or unsigned 64-bit property) as
    clock time, HH:MM:SS:mmm at the representation's sample rate (representation
    kind 5). A property of another type, or none, shows an empty text and is never
    written; a negative time stores 0 in an unsigned property. Message thread
    only. */
class TimeCodeUiElement : public TextFieldUiElement
{
public:
    /** Shows the container's value. Allocates. */
    TimeCodeUiElement (PropertyEditor& owner, PropertyContainer* edited, std::shared_ptr<TimeCodeRepresentation> shown);

protected:
    juce::String textOf (const Variant& stored) const override;
    Variant valueOf (const juce::String& text, const Variant& stored) const override;

private:
    double sampleRate = 0.0;
    TimeFormat timeFormat;
};

} // namespace rimo::gui
