#pragma once

#include "framework/representations/BaseValueMapping.h"

namespace rimo
{

/** The mapping that leaves values as they are; an axis uses it when given none. */
class IdentityValueMapping : public BaseValueMapping
{
public:
    /** value unchanged. */
    double map (double value) const override;

    /** mapped unchanged. */
    double unmap (double mapped) const override;
};

} // namespace rimo
