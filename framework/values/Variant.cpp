/*
 * Builds the shared value object for each held type and raises the error that Variant::get throws
 * on a type mismatch or an empty Variant.
 */
#include "framework/values/Variant.h"

#include <stdexcept>

Variant::BaseVariantImpl::~BaseVariantImpl() = default;

Variant::Variant (std::int32_t value)
    : impl (std::make_shared<VariantImpl<std::int32_t>> (value))
{}
Variant::Variant (std::uint32_t value)
    : impl (std::make_shared<VariantImpl<std::uint32_t>> (value))
{}
Variant::Variant (float value)
    : impl (std::make_shared<VariantImpl<float>> (value))
{}
Variant::Variant (double value)
    : impl (std::make_shared<VariantImpl<double>> (value))
{}
Variant::Variant (std::int64_t value)
    : impl (std::make_shared<VariantImpl<std::int64_t>> (value))
{}
Variant::Variant (std::uint64_t value)
    : impl (std::make_shared<VariantImpl<std::uint64_t>> (value))
{}
Variant::Variant (bool value)
    : impl (std::make_shared<VariantImpl<bool>> (value))
{}
Variant::Variant (std::string value)
    : impl (std::make_shared<VariantImpl<std::string>> (std::move (value)))
{}
// A null pointer becomes an empty string; delegating to the std::string constructor keeps a
// literal from binding to the bool overload.
Variant::Variant (const char* value)
    : Variant (std::string (value != nullptr ? value : ""))
{}
Variant::Variant (juce::String value)
    : impl (std::make_shared<VariantImpl<juce::String>> (std::move (value)))
{}

// Declared [[noreturn]] in the class, so get can end in this call without returning a value.
void Variant::throwInvalidType()
{
    throw std::runtime_error ("Variant::get: Invalid type exception.");
}
