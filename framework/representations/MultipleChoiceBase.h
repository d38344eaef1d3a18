#pragma once

#include "framework/representations/BasePropertyRepresentation.h"
#include "framework/values/PropertyContainer.h"
#include "framework/values/Variant.h"

#include <string>
#include <utility>
#include <vector>

namespace rimo
{

/** A property edited by picking one of a list of labelled values. Choices are
    numbered from 1 in list order, as the drop-down's item ids are. The typed
    subclass MultipleChoiceRepresentation<T> compares the values. */
class MultipleChoiceBase : public BasePropertyRepresentation
{
public:
    /** multipleChoiceKind. */
    std::int32_t getType() const override;

    /** The value of choice number (1 is the first), sharing the choice's value
        object; an empty Variant for a number outside 1 .. number of choices. */
    virtual Variant getChoiceValue (std::int32_t number) const = 0;

    /** The number of the first choice whose value equals the container's entry
        propertyId; -1 when there is no such entry or no choice matches. Throws
        std::runtime_error "Variant::get: Invalid type exception." when the entry,
        or a choice reached before a match, holds another type than the choices'. */
    virtual std::int32_t getSelectedIndex (const PropertyContainer& container) const = 0;

    /** (label, value) pairs in the order shown; labels are UTF-8. */
    std::vector<std::pair<std::string, Variant>> choices;

protected:
    MultipleChoiceBase (std::int32_t id, std::string label);
};

} // namespace rimo
