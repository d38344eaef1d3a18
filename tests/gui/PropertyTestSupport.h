/*
 * Test helpers for property pages: a listener that stores what a page reports, a container
 * listener that counts notifications, a builder for text rows, and two functions that type into a
 * row and read it back. typeInto and shownText reach the row's control by dynamic_cast, trying
 * juce::TextEditor first and juce::ComboBox second, and typeInto then runs the message loop so
 * that change messages arrive before the test checks anything.
 */
#pragma once

#include "framework/representations/TextEditorRepresentation.h"
#include "framework/values/PropertyContainer.h"
#include "gui/properties/PropertyEditor.h"
#include "gui/properties/PropertyPageComponent.h"
#include "tests/support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rimo::test
{

/** Records what a property page tells its listeners. */
struct RecordingPageListener : gui::PropertyPageComponent::Listener
{
    // One propertyEdited call: the id and the value as the page passed them.
    struct Edit
    {
        std::int32_t propertyId;
        Variant value;
    };

    void settingsApplied (gui::PropertyPageComponent*, PropertyContainer* container) override
    {
        // Stores the pointer only; the listener does not own the container.
        appliedContainers.push_back (container);
    }

    void propertyEdited (gui::PropertyPageComponent*, std::int32_t propertyId, const Variant& value) override
    {
        edits.push_back ({ propertyId, value });
    }

    // Both vectors grow in call order, so a test can check the order of the page's reports.
    std::vector<PropertyContainer*> appliedContainers;
    std::vector<Edit> edits;
};

/** Counts a container's notifying writes. */
struct WriteCounter : PropertyContainer::Listener
{
    // Counts every call, whatever the id or value; writes starts at zero, so tests compare counts
    // taken before and after a step.
    void propertyChanged (std::int32_t, const Variant&) override { ++writes; }
    int writes = 0;
};

// The name and suggestions are moved into the representation; suggestions default to an empty
// list.
inline std::shared_ptr<TextEditorRepresentation> textRow (std::int32_t id, std::string name,
                                                          std::vector<std::string> suggestions = {})
{
    return std::make_shared<TextEditorRepresentation> (id, std::move (name), std::move (suggestions));
}

/** Types text into a row's text field or editable drop-down as a user would, and
    delivers the change messages. */
inline void typeInto (gui::BasePropertyUiElement& element, const juce::String& text)
{
    // A component that is neither type is left alone, but the message loop below still runs.
    if (auto* textEditor = dynamic_cast<juce::TextEditor*> (element.getComponent()))
        textEditor->setText (text, true);
    else if (auto* comboBox = dynamic_cast<juce::ComboBox*> (element.getComponent()))
        comboBox->setText (text, juce::sendNotificationAsync);

    // The combo box change is sent asynchronously, so listeners hear of it only once the loop
    // runs.
    runMessageLoop (5);
}

/** The text a row's text field or drop-down shows. */
inline juce::String shownText (gui::BasePropertyUiElement& element)
{
    if (auto* textEditor = dynamic_cast<juce::TextEditor*> (element.getComponent()))
        return textEditor->getText();
    if (auto* comboBox = dynamic_cast<juce::ComboBox*> (element.getComponent()))
        return comboBox->getText();

    // Empty for any other component type.
    return {};
}

} // namespace rimo::test
