#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rimo::gui
{

/** A panel of the editor with a title (juce::Component's own setTitle and
    getTitle, empty at construction, which screen readers also announce); the
    analysers derive from it. Message thread only. */
class DockableComponent : public juce::Component
{
public:
    explicit DockableComponent (const juce::String& name)
        : juce::Component (name)
    {}
};

} // namespace rimo::gui
