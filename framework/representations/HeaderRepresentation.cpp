/*
 * Section title row that passes -1 as the property id, because it edits no property, and reports
 * headerKind.
 */
#include "framework/representations/HeaderRepresentation.h"

#include <utility>

namespace rimo
{

HeaderRepresentation::HeaderRepresentation (std::string title)
    : BasePropertyRepresentation (-1, std::move (title))
{
}

std::int32_t HeaderRepresentation::getType() const
{
    return headerKind;
}

} // namespace rimo
