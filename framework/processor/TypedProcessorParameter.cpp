/*
 * Implements the parameter for float, int32 and bool. setUp stores the configuration and the
 * starting value, and the getters convert to float for the shared interface. setValue clamps
 * through the constrain overload chosen by T. The atomic value and changed flag let setValue run
 * on any thread. All three types are instantiated explicitly at the end.
 */
#include "framework/processor/TypedProcessorParameter.h"

#include <cmath>
#include <utility>

namespace rimo::audio
{
namespace
{
    // Both bounds are compared before either is applied, so a range whose ends are
    // swapped still gives one of its ends and never an unchecked value.
    template <typename Number>
    Number holdInRange (Number candidate, Number low, Number high) noexcept
    {
        // Example: range 0 .. 1 with candidate 1.5 is not below 0 but is above 1, so the result is
        // 1.
        if (candidate < low)
            return low;

        return candidate > high ? high : candidate;
    }

    float constrain (float candidate, float low, float high) noexcept
    {
        return holdInRange (candidate, low, high);
    }

    // Held in the range as a double first: converting an out-of-range or infinite
    // value to an integer would be undefined.
    std::int32_t constrain (float candidate, std::int32_t low, std::int32_t high) noexcept
    {
        // Example: range 0 .. 10 with candidate 1e20f rounds to 1e20, is held at 10.0 and casts to
        // 10. In the default rounding mode, 2.5 rounds to 2.
        const auto rounded = holdInRange (std::nearbyint (static_cast<double> (candidate)),
                                          static_cast<double> (low), static_cast<double> (high));
        return static_cast<std::int32_t> (rounded);
    }

    bool constrain (float candidate, bool low, bool high) noexcept
    {
        // 0.4 rounds to 0, giving false, and 0.6 rounds to 1, giving true. Because false < true, a
        // false .. true range lets either through.
        return holdInRange (std::nearbyint (candidate) != 0.0f, low, high);
    }
} // namespace

template <typename T>
TypedProcessorParameter<T>::TypedProcessorParameter() noexcept
    : ProcessorParameter (! std::is_same_v<T, float>)
{
}

template <typename T>
void TypedProcessorParameter<T>::setUp (std::string newName, std::string newUnit, T newMin, T newMax,
                                        T newDefault, std::int32_t newDecimals)
{
    name = std::move (newName);
    unit = std::move (newUnit);
    minValue = newMin;
    maxValue = newMax;
    defaultValue = newDefault;
    decimals = newDecimals;
    // The default becomes the current value directly, leaving changed as it was.
    value.store (newDefault);
}

template <typename T>
float TypedProcessorParameter<T>::getValue() const noexcept
{
    return static_cast<float> (value.load());
}

template <typename T>
float TypedProcessorParameter<T>::getDefaultValue() const noexcept
{
    return static_cast<float> (defaultValue);
}

template <typename T>
bool TypedProcessorParameter<T>::setValue (float newValue) noexcept
{
    // NaN leaves both value and changed untouched and just reports the current flag.
    if (std::isnan (newValue))
        return changed.load();

    value.store (constrain (newValue, minValue, maxValue));
    // exchange sets changed and returns whether it was already set.
    return changed.exchange (true);
}

template <typename T>
void TypedProcessorParameter<T>::getRange (float* min, float* max) const noexcept
{
    // A null pointer skips that bound.
    if (min != nullptr)
        *min = static_cast<float> (minValue);

    if (max != nullptr)
        *max = static_cast<float> (maxValue);
}

template class TypedProcessorParameter<float>;
template class TypedProcessorParameter<std::int32_t>;
template class TypedProcessorParameter<bool>;

} // namespace rimo::audio
