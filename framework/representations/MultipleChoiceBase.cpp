/*
 * Stores the id and label for choice rows and reports multipleChoiceKind; the typed subclass does
 * the value comparisons.
 */
#include "framework/representations/MultipleChoiceBase.h"

#include <utility>

namespace rimo
{

MultipleChoiceBase::MultipleChoiceBase (std::int32_t id, std::string label)
    : BasePropertyRepresentation (id, std::move (label))
{
}

std::int32_t MultipleChoiceBase::getType() const
{
    return multipleChoiceKind;
}

} // namespace rimo
