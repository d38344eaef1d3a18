/*
 * Identity mapping: map and unmap both return their argument, so an axis places values as they
 * are.
 */
#include "framework/representations/IdentityValueMapping.h"

namespace rimo
{

double IdentityValueMapping::map (double value) const
{
    return value;
}

double IdentityValueMapping::unmap (double mapped) const
{
    return mapped;
}

} // namespace rimo
