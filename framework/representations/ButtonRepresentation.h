#pragma once

#include "framework/representations/BasePropertyRepresentation.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rimo
{

/** A button row: clicking it runs an action. It edits no property by itself. */
class ButtonRepresentation : public BasePropertyRepresentation
{
public:
    /** Allocates. */
    ButtonRepresentation (std::int32_t id, std::string label, std::string text, std::function<void()> onClick);

    /** buttonKind. */
    std::int32_t getType() const override;

    /** The text on the button (UTF-8); empty for an icon-only button. */
    std::string buttonText;

    /** Image data of the button's icon (any format the editor toolkit reads);
        empty for none. */
    std::vector<std::uint8_t> iconData;

    /** Called on the message thread when the button is clicked; may be empty. */
    std::function<void()> action;
};

} // namespace rimo
