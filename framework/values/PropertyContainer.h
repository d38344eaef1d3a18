#pragma once

#include "framework/values/Localization.h"
#include "framework/values/SingleThreadListenerList.h"
#include "framework/values/Variant.h"

#include <cstdint>
#include <map>
#include <string>

namespace rimo
{

/** Numbered properties, each a Variant, with change notification: a base of
    processors and editors, the model of property pages and the form of the
    process-wide settings.

    Not synchronised: notifications run on the thread that sets the property (the
    message thread for editors and settings). Setting a property allocates. */
class PropertyContainer
{
public:
    /** Told of notifying changes. Must remove itself before it is destroyed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A property was set with notification (even to an equal value). */
        virtual void propertyChanged (std::int32_t id, const Variant& value) = 0;

        /** Never called by the system. */
        virtual void reservedNotification() {}
    };

    PropertyContainer() = default;

    /** Copies the listener pointers and the properties (sharing their value objects). */
    PropertyContainer (const PropertyContainer&) = default;
    PropertyContainer& operator= (const PropertyContainer&) = default;

    /** Notifies nobody. */
    virtual ~PropertyContainer() = default;

    /** The container's own change hook, called before the listeners; does nothing
        unless an owner overrides it. */
    virtual void propertyChanged (std::int32_t id, const Variant& value);

    /** Stores value under id, sharing its value object. With notify it then calls
        the own hook and afterwards every listener, in list order; nothing compares
        old and new values. */
    void setProperty (std::int32_t id, const Variant& value, bool notify);

    /** Stores a UTF-8 text and notifies. */
    void setProperty (std::int32_t id, const std::string& value);

    /** Stores a float. */
    void setProperty (std::int32_t id, float value, bool notify);

    /** Stores an int32. */
    void setProperty (std::int32_t id, std::int32_t value, bool notify);

    /** Stores a language and notifies. */
    void setProperty (std::int32_t id, localization::Language value);

    /** A double or bool would silently become a float or int32 here: pass a
        Variant of the intended type instead. */
    void setProperty (std::int32_t id, double value, bool notify) = delete;
    void setProperty (std::int32_t id, bool value, bool notify) = delete;

    /** The property as T; throws std::runtime_error "Variant::get: Invalid type
        exception." when it holds another type or is absent. */
    template <typename T>
    T getProperty (std::int32_t id) const
    {
        return getVariant (id).template get<T>();
    }

    /** The property as T, or defaultValue when it is absent or holds another type. */
    template <typename T>
    T getProperty (std::int32_t id, const T& defaultValue) const
    {
        const auto value = getVariant (id);
        return value.template is<T>() ? value.template get<T>() : defaultValue;
    }

    /** True when id exists and holds exactly a T. */
    template <typename T>
    bool hasProperty (std::int32_t id) const
    {
        return getVariant (id).template is<T>();
    }

    /** The stored Variant, sharing its value object (so fromString on it changes the
        stored value without notifying); empty when id is absent. */
    Variant getVariant (std::int32_t id) const;

    /** Every property by id, in ascending order. */
    const std::map<std::int32_t, Variant>& getProperties() const noexcept { return properties; }

    /** Appends; a listener added twice is called twice. */
    void addListener (Listener* listener);

    /** Removes every entry equal to listener, also from inside a notification. */
    void removeListener (Listener* listener) noexcept;

private:
    SingleThreadListenerList<Listener> listeners;
    std::map<std::int32_t, Variant> properties;
};

} // namespace rimo
