#pragma once

#include "framework/representations/BasePropertyRepresentation.h"
#include "framework/values/PropertyContainer.h"
#include "gui/properties/BasePropertyUiElement.h"
#include "gui/properties/PropertyPageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rimo::gui
{

/** The property page: one row per property representation, each built by a
    property UI element, above a row of "OK", "Cancel" and "Apply" buttons. Rows
    report edits to the page's listeners at once; the container is written for all
    rows together when the page applies ("OK", "Apply", Return). A change of the
    container, by anybody, refreshes the matching rows.

    Embedded (the preferences page), as a dialog window of its own (showDialog), or
    bare (no button row height, no background, never closes).

    Message thread only. The container must outlive the editor. */
class PropertyEditor : public PropertyPageComponent,
                       public juce::Button::Listener,
                       public juce::KeyListener,
                       public PropertyContainer::Listener
{
public:
    /** How the editor is shown and what closing it does. */
    enum Mode : int
    {
        embedded = 0, ///< closing hides it
        modal = 1, ///< a dialog: closing ends its modal state with a result
        bare = 2 ///< never closes; no background, no button row height
    };

    /** The results a dialog ends with. */
    enum Result : int
    {
        dismissedByDeletion = 0, ///< the dialog was deleted while open
        applied = 1, ///< "OK" or Return: the changes are applied
        cancelled = 2 ///< "Cancel", Escape or the window's close button
    };

    using Representations = std::vector<std::shared_ptr<BasePropertyRepresentation>>;

    /** An empty page named pageName over container (none allowed), listening
        to it; 600 x 100 until rows are added. Allocates. */
    PropertyEditor (const juce::String& pageName, PropertyContainer* container, int mode);
    ~PropertyEditor() override;

    /** Appends one row per representation, in list order, after the existing rows,
        then lays out. Allocates. */
    void setRepresentations (const Representations& representations);

    /** Appends the row for the representation's kind and lays out: a text field for
        kinds 0 and 1, a drop-down for 2, a button for 3, a header for 4, a time
        code for 5. Returns the row, or none (nothing added) for another kind or a
        representation whose class does not fit its kind. Allocates. */
    std::shared_ptr<BasePropertyUiElement> createElement (const std::shared_ptr<BasePropertyRepresentation>& representation);

    /** Removes every row and lays out. */
    void clearElements();

    /** The rows, in creation order. */
    const std::vector<std::shared_ptr<BasePropertyUiElement>>& getElements() const noexcept { return elements; }

    /** Stops the editor from sizing itself after each layout, so its owner sizes it;
        lays out. */
    void disableAutoSize();

    /** Places the rows from the top, one below the other; a row without label
        (docked at the right of the row before) and header rows take their own
        places. With auto size, sizes the editor to its rows. */
    void updateLayout();

    /** Writes every row into the container, then tells the page's listeners. */
    void applyChanges() override;

    /** Shows "Apply", then appends the listener. Allocates. */
    void addListener (PropertyPageComponent::Listener* listener) override;

    /** Tells the page's listeners that a row now holds value. Called by the rows. */
    virtual void propertyEdited (std::int32_t propertyId, const Variant& value);

    /** Refreshes the rows of propertyId from the container. */
    void propertyChanged (std::int32_t propertyId, const Variant& value) override;

    /** Embedded: hides the editor. Modal: ends the modal state with result (a
        Result). Bare: nothing. */
    void closeWithResult (int result);

    /** "OK" (apply, then close with applied), "Cancel" (close with cancelled) or
        "Apply" (apply). */
    void buttonClicked (juce::Button* button) override;

    /** Return as "OK" and Escape as "Cancel", each only without Shift, Ctrl and Alt,
        and consumed; other keys are not consumed. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Component::keyPressed;

    /** The window's close button: cancels a dialog, hides an embedded editor. */
    void userTriedToCloseWindow() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The buttons, for their owner's layout and for tests. */
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getApplyButton() noexcept { return applyButton; }

    //==========================================================================
    /** Builds a dialog, not yet shown: an editor named title over container in
        modal mode, with listener added (so "Apply" shows) when given, and one row
        per representation, or one header row "No properties to edit... :(" when
        there are none. Allocates. */
    static std::unique_ptr<PropertyEditor> createDialog (const juce::String& title, PropertyContainer* container,
                                                         const Representations& representations,
                                                         PropertyPageComponent::Listener* listener);

    /** Shows createDialog's dialog as a window with title bar and close button,
        centred on the display, and enters its modal state without a modal loop. It
        deletes itself when it closes; onClosed (may be empty) then receives the
        Result, after anchor, when it still exists and is showing or on the
        desktop, has got the keyboard focus back. "OK" has applied the changes by
        then. The returned pointer lets an owner delete the open dialog before the
        container goes (onClosed then receives dismissedByDeletion). Whatever
        onClosed touches must be guarded by the caller. Allocates. */
    static juce::Component::SafePointer<PropertyEditor> showDialog (const juce::String& title, PropertyContainer* container,
                                                                    juce::Component* anchor,
                                                                    const Representations& representations,
                                                                    PropertyPageComponent::Listener* listener,
                                                                    std::function<void (int result)> onClosed);

private:
    std::shared_ptr<BasePropertyUiElement> makeElement (const std::shared_ptr<BasePropertyRepresentation>& representation);
    void addElementComponents (BasePropertyUiElement& element);
    void layOutButtons();
    void applyAndClose();

    PropertyContainer* container = nullptr;
    int mode = embedded;
    bool autoSize = true;
    std::vector<std::shared_ptr<BasePropertyUiElement>> elements;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    juce::TextButton applyButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyEditor)
};

} // namespace rimo::gui
