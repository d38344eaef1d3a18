/*
 * Keeps numbered Variant properties in an ordered map; a notifying set calls the container's own
 * propertyChanged hook first and then each listener, and the typed overloads wrap their value in a
 * Variant and forward to the general one.
 */
#include "framework/values/PropertyContainer.h"

namespace rimo
{

void PropertyContainer::propertyChanged (std::int32_t, const Variant&) {}

void PropertyContainer::setProperty (std::int32_t id, const Variant& value, bool notify)
{
    // Stored before anyone is told, so a hook or listener that reads the property back sees the
    // new value.
    properties[id] = value;

    if (! notify)
        return;

    propertyChanged (id, value);
    listeners.call ([id, &value] (Listener& listener) { listener.propertyChanged (id, value); });
}

void PropertyContainer::setProperty (std::int32_t id, const std::string& value)
{
    setProperty (id, Variant (value), true);
}

void PropertyContainer::setProperty (std::int32_t id, float value, bool notify)
{
    setProperty (id, Variant (value), notify);
}

void PropertyContainer::setProperty (std::int32_t id, std::int32_t value, bool notify)
{
    setProperty (id, Variant (value), notify);
}

void PropertyContainer::setProperty (std::int32_t id, localization::Language value)
{
    setProperty (id, Variant (value), true);
}

Variant PropertyContainer::getVariant (std::int32_t id) const
{
    const auto found = properties.find (id);
    // An absent id yields an empty Variant and, unlike operator[], inserts nothing.
    return found != properties.end() ? found->second : Variant();
}

void PropertyContainer::addListener (Listener* listener)
{
    listeners.add (listener);
}

void PropertyContainer::removeListener (Listener* listener) noexcept
{
    listeners.remove (listener);
}

} // namespace rimo
