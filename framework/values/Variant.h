#pragma once

#include "framework/values/NumberText.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/** A typed value with a text form (what the settings file stores) and a byte form
    (used to compare values). Holds one shared value object: copies share it, so a
    fromString through one copy is seen by all. An empty Variant holds nothing.

    Held types: int32, uint32, float, double, int64, uint64, bool, std::string
    (UTF-8), juce::String (no text or byte form) and 32-bit enumerations.
    Number texts follow the "C" rules whatever the process locale.

    Not synchronised; construction allocates. */
class Variant
{
public:
    /** The value object: the text and byte forms of the held value. Each call is
        on the thread that owns the Variant; the results allocate. */
    struct BaseVariantImpl
    {
        virtual ~BaseVariantImpl();

        /** The text form; empty for the base. */
        virtual std::string toString() const { return {}; }

        /** Reads the text form into the value. Numbers and bools throw
            std::invalid_argument when no number starts the text and
            std::out_of_range when it does not fit (32-bit signed for all integer
            types), leaving the value unchanged. The base does nothing. */
        virtual void fromString (const std::string&) {}

        /** The raw value bytes (little-endian), or a text's bytes; empty for the base. */
        virtual std::vector<std::uint8_t> toBytes() const { return {}; }

        /** Copies the bytes into the value; a scalar ignores a vector of another
            width than its own. The base does nothing. */
        virtual void fromBytes (const std::vector<std::uint8_t>&) {}
    };

    /** The value object holding one T. */
    template <typename T>
    struct VariantImpl;

    /** An empty Variant: get throws, the text and byte forms are empty. */
    Variant() = default;

    Variant (std::int32_t value);
    Variant (std::uint32_t value);
    Variant (float value);
    Variant (double value);
    Variant (std::int64_t value);
    Variant (std::uint64_t value);
    Variant (bool value);
    Variant (std::string value);
    /** Holds a std::string (not a bool, as the pointer would otherwise become). */
    Variant (const char* value);
    Variant (juce::String value);

    /** Holds a 32-bit enumeration (rimo::localization::Language and the like). */
    template <typename Enum, std::enable_if_t<std::is_enum_v<Enum>, int> = 0>
    Variant (Enum value)
        : impl (std::make_shared<VariantImpl<Enum>> (value))
    {}

    /** The held value when it is exactly a T; otherwise, or when empty, throws
        std::runtime_error "Variant::get: Invalid type exception.". Copies the value. */
    template <typename T>
    T get() const
    {
        if (const auto* held = dynamic_cast<const VariantImpl<T>*> (impl.get()))
            return held->value;

        throwInvalidType();
    }

    /** True when the Variant holds exactly a T. Does not allocate. */
    template <typename T>
    bool is() const noexcept
    {
        return dynamic_cast<const VariantImpl<T>*> (impl.get()) != nullptr;
    }

    /** True when no value is held. */
    bool isEmpty() const noexcept { return impl == nullptr; }

    /** The shared value object, null when empty. */
    BaseVariantImpl* getImpl() const noexcept { return impl.get(); }

    /** The value object's text form; empty for an empty Variant. */
    std::string toString() const { return impl ? impl->toString() : std::string(); }

    /** Reads the text into the shared value object (see BaseVariantImpl::fromString);
        nothing for an empty Variant. */
    void fromString (const std::string& text) const
    {
        if (impl)
            impl->fromString (text);
    }

    /** The value object's byte form; empty for an empty Variant. */
    std::vector<std::uint8_t> toBytes() const { return impl ? impl->toBytes() : std::vector<std::uint8_t>(); }

    /** Copies the bytes into the shared value object; nothing for an empty Variant. */
    void fromBytes (const std::vector<std::uint8_t>& bytes) const
    {
        if (impl)
            impl->fromBytes (bytes);
    }

private:
    [[noreturn]] static void throwInvalidType();

    std::shared_ptr<BaseVariantImpl> impl;
};

//==============================================================================
template <typename T>
struct Variant::VariantImpl final : Variant::BaseVariantImpl
{
    static_assert (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t> || std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, bool> || std::is_same_v<T, std::string> || (std::is_enum_v<T> && sizeof (T) == 4),
                   "Variant holds only the types it has text and byte forms for");

    explicit VariantImpl (T initialValue)
        : value (std::move (initialValue))
    {}

    std::string toString() const override
    {
        if constexpr (std::is_same_v<T, std::string>)
            return value;
        else if constexpr (std::is_same_v<T, bool>)
            return value ? "1" : "0";
        else if constexpr (std::is_floating_point_v<T>)
            return rimo::formatFixed (static_cast<double> (value));
        else if constexpr (std::is_enum_v<T>)
            return rimo::formatInteger (static_cast<std::int64_t> (static_cast<std::int32_t> (value)));
        else if constexpr (std::is_signed_v<T>)
            return rimo::formatInteger (static_cast<std::int64_t> (value));
        else
            return rimo::formatInteger (static_cast<std::uint64_t> (value));
    }

    void fromString (const std::string& text) override
    {
        if constexpr (std::is_same_v<T, std::string>)
            value = text;
        else if constexpr (std::is_same_v<T, bool>)
            value = rimo::parseInt32 (text) != 0;
        else if constexpr (std::is_same_v<T, float>)
            value = rimo::parseFloat (text);
        else if constexpr (std::is_same_v<T, double>)
            value = rimo::parseDouble (text);
        else
            // Every integer type reads 32-bit signed text; wider types sign-extend.
            value = static_cast<T> (rimo::parseInt32 (text));
    }

    std::vector<std::uint8_t> toBytes() const override
    {
        if constexpr (std::is_same_v<T, std::string>)
            return { value.begin(), value.end() };
        else if constexpr (std::is_same_v<T, bool>)
            return { static_cast<std::uint8_t> (value ? 1 : 0) };
        else
        {
            std::vector<std::uint8_t> bytes (sizeof (T));
            std::memcpy (bytes.data(), &value, sizeof (T));
            return bytes;
        }
    }

    void fromBytes (const std::vector<std::uint8_t>& bytes) override
    {
        if constexpr (std::is_same_v<T, std::string>)
            value.assign (bytes.begin(), bytes.end());
        else if constexpr (std::is_same_v<T, bool>)
        {
            if (bytes.size() == 1)
                value = bytes[0] != 0;
        }
        else if (bytes.size() == sizeof (T))
            std::memcpy (&value, bytes.data(), sizeof (T));
    }

    T value;
};

/** A juce::String value has neither a text nor a byte form. */
template <>
struct Variant::VariantImpl<juce::String> final : Variant::BaseVariantImpl
{
    explicit VariantImpl (juce::String initialValue)
        : value (std::move (initialValue))
    {}

    juce::String value;
};
