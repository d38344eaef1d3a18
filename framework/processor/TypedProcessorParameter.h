#pragma once

#include "framework/processor/ProcessorParameter.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

namespace rimo::audio
{

/** A processor parameter holding a value of type T: float, std::int32_t or bool.
    Float parameters are continuous, the others discrete.

    setValue clamps in floating point before anything becomes an integer, so a
    huge, infinite or NaN value from a host or a damaged file is handled without
    undefined behaviour. The owner configures it on the message thread before the
    processor is shared (setUp, or the fields directly). */
template <typename T>
class TypedProcessorParameter : public ProcessorParameter
{
    static_assert (std::is_same_v<T, float> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool>,
                   "parameters hold float, std::int32_t or bool");
    static_assert (std::atomic<T>::is_always_lock_free, "parameter values are read on the audio thread");

public:
    /** Everything zero (false); isDiscrete true unless T is float. */
    TypedProcessorParameter() noexcept;

    /** Sets name, unit, range, default and decimals, and stores the default as the
        current value without touching changed. Set-up only; allocates. */
    void setUp (std::string newName, std::string newUnit, T newMin, T newMax, T newDefault,
                std::int32_t newDecimals);

    float getValue() const noexcept override;
    float getDefaultValue() const noexcept override;

    /** Clamps and stores: a float below minValue gives minValue, otherwise the
        smaller of it and maxValue; an int is rounded to the nearest integer (halves to
        even, std::nearbyint) and held in the range; a bool is rounded the same way,
        true when not 0, then held in the range. NaN is ignored. Returns the previous
        state of changed. Any thread; lock-free. */
    bool setValue (float newValue) noexcept override;

    void getRange (float* min, float* max) const noexcept override;

    /** The current value. */
    std::atomic<T> value { T() };

    /** The value the parameter resets to. */
    T defaultValue = T();

    /** Lower end of the range. */
    T minValue = T();

    /** Upper end of the range. */
    T maxValue = T();
};

extern template class TypedProcessorParameter<float>;
extern template class TypedProcessorParameter<std::int32_t>;
extern template class TypedProcessorParameter<bool>;

} // namespace rimo::audio
