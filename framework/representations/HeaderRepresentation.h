#pragma once

#include "framework/representations/BasePropertyRepresentation.h"

#include <string>

namespace rimo
{

/** A section title row on a property page; it edits no property (propertyId -1). */
class HeaderRepresentation : public BasePropertyRepresentation
{
public:
    /** Allocates. */
    explicit HeaderRepresentation (std::string title);

    /** headerKind. */
    std::int32_t getType() const override;
};

} // namespace rimo
