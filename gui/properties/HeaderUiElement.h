#pragma once

#include "gui/properties/BasePropertyUiElement.h"

#include <memory>

namespace rimo::gui
{

/** A section title row (representation kind 4): a bold label in the colour that
    contrasts most with the palette background, and no component. Message thread
    only. */
class HeaderUiElement : public BasePropertyUiElement
{
public:
    /** Allocates. */
    HeaderUiElement (PropertyEditor& owner, PropertyContainer* edited, std::shared_ptr<BasePropertyRepresentation> shown);
};

} // namespace rimo::gui
