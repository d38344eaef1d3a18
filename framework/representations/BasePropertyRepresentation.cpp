/*
 * Base constructor that stores the property id and row label each representation subclass passes
 * up.
 */
#include "framework/representations/BasePropertyRepresentation.h"

#include <utility>

namespace rimo
{

BasePropertyRepresentation::BasePropertyRepresentation (std::int32_t id, std::string label)
    : propertyId (id),
      name (std::move (label))
{
}

} // namespace rimo
