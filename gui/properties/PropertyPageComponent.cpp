/*
 * Gives both listener operations empty default bodies, and hands adding and removing listeners to
 * the page's single-thread listener list, which keeps them in order.
 */
#include "gui/properties/PropertyPageComponent.h"

namespace rimo::gui
{

void PropertyPageComponent::Listener::settingsApplied (PropertyPageComponent*, PropertyContainer*) {}

void PropertyPageComponent::Listener::propertyEdited (PropertyPageComponent*, std::int32_t, const Variant&) {}

void PropertyPageComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

void PropertyPageComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

} // namespace rimo::gui
