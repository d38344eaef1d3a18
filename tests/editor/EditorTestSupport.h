#pragma once

// Helpers of the editor tests: the product's theme as the default look, so text
// is measured and drawn in the compiled-in Roboto whatever fonts the machine has;
// mouse events for a component; renders to probe (saveForViewing writes them
// out to look at).

#include "gui/themes/DarkTheme.h"
#include "tests/gui/GuiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rimo::test
{

/** The dark theme in English is the default look and feel for the object's life;
    typefaces looked up before are forgotten, so fonts resolve through the theme.
    Message thread; allocates. */
class ScopedDarkTheme
{
public:
    ScopedDarkTheme()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&theme);
        juce::Typeface::clearTypefaceCache();
    }

    ~ScopedDarkTheme()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    ScopedDarkTheme (const ScopedDarkTheme&) = delete;
    ScopedDarkTheme& operator= (const ScopedDarkTheme&) = delete;

    gui::DarkTheme theme { localization::Language::English };
};

/** A mouse event on component at position, pressed at mouseDown. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<int> position,
                                    juce::Point<int> mouseDown, juce::ModifierKeys modifiers = {},
                                    int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), modifiers,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             now, mouseDown.toFloat(), now, numberOfClicks, position != mouseDown);
}

} // namespace rimo::test
