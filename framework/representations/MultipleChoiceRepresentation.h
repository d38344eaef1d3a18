#pragma once

#include "framework/representations/MultipleChoiceBase.h"

#include <string>
#include <utility>
#include <vector>

namespace rimo
{

/** Choices of values of type T (bool, a language, a meter mode: any type a
    Variant holds and == compares). Message thread; construction allocates. */
template <typename T>
class MultipleChoiceRepresentation : public MultipleChoiceBase
{
public:
    /** Stores each (label, value) pair as (label, Variant of value), in order. */
    MultipleChoiceRepresentation (std::int32_t id, std::string label, const std::vector<std::pair<std::string, T>>& labelledValues)
        : MultipleChoiceBase (id, std::move (label))
    {
        for (const auto& [text, value] : labelledValues)
            choices.emplace_back (text, Variant (value));
    }

    Variant getChoiceValue (std::int32_t number) const override
    {
        if (number < 1 || static_cast<std::size_t> (number) > choices.size())
            return {};

        return choices[static_cast<std::size_t> (number) - 1].second;
    }

    std::int32_t getSelectedIndex (const PropertyContainer& container) const override
    {
        const auto& properties = container.getProperties();
        const auto entry = properties.find (propertyId);

        if (entry == properties.end())
            return -1;

        const T current = entry->second.template get<T>();

        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].second.template get<T>() == current)
                return static_cast<std::int32_t> (i) + 1;

        return -1;
    }
};

} // namespace rimo
