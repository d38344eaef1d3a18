/*
 * Button row that keeps its label, the button text and the click action, and reports buttonKind so
 * the editor builds a button.
 */
#include "framework/representations/ButtonRepresentation.h"

#include <utility>

namespace rimo
{

ButtonRepresentation::ButtonRepresentation (std::int32_t id, std::string label, std::string text, std::function<void()> onClick)
    : BasePropertyRepresentation (id, std::move (label)),
      buttonText (std::move (text)),
      action (std::move (onClick))
{
}

std::int32_t ButtonRepresentation::getType() const
{
    return buttonKind;
}

} // namespace rimo
