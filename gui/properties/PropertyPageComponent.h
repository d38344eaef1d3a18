#pragma once

#include "framework/values/PropertyContainer.h"
#include "framework/values/SingleThreadListenerList.h"
#include "framework/values/Variant.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace rimo::gui
{

/** A page that edits some properties of a PropertyContainer. Edits reach the
    container only when the page applies them; every edit is reported to the
    page's listeners at once. Message thread only. */
class PropertyPageComponent : public juce::Component
{
public:
    /** Told of a page's edits and applies. Must remove itself before it is
        destroyed. Both operations do nothing by default. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The page wrote its rows into container (none for a page without one). */
        virtual void settingsApplied (PropertyPageComponent* page, PropertyContainer* container);

        /** A row of the page now holds value for propertyId; the container still
            holds the old one. */
        virtual void propertyEdited (PropertyPageComponent* page, std::int32_t propertyId, const Variant& value);
    };

    /** Writes every row into the container, then tells the listeners. */
    virtual void applyChanges() = 0;

    /** Appends; a listener added twice is called twice. Allocates. */
    virtual void addListener (Listener* listener);

    /** Removes every entry equal to listener, also from inside a notification. */
    virtual void removeListener (Listener* listener);

protected:
    /** In the order they were added. */
    SingleThreadListenerList<Listener> listeners;
};

} // namespace rimo::gui
