/*
 * Lays out property rows as a label column and a component column and builds each row from its
 * representation's kind. It runs OK, Cancel and Apply for three modes: bare pages paint nothing
 * and reserve no button strip, embedded pages hide on close, and modal dialogs end their modal
 * state. A row's edit goes through propertyEdited to the page listeners. applyChanges writes every
 * row into the container, and container changes return through propertyChanged to refresh matching
 * rows. createDialog and showDialog wrap a page in a modal desktop window.
 */
#include "gui/properties/PropertyEditor.h"

#include "framework/representations/ButtonRepresentation.h"
#include "framework/representations/HeaderRepresentation.h"
#include "framework/representations/MultipleChoiceBase.h"
#include "framework/representations/TimeCodeRepresentation.h"
#include "framework/values/Localization.h"
#include "framework/values/Utf8.h"
#include "gui/editorbase/WindowOpener.h"
#include "gui/properties/ButtonUiElement.h"
#include "gui/properties/HeaderUiElement.h"
#include "gui/properties/MultipleChoiceUiElement.h"
#include "gui/properties/TextEditorUiElement.h"
#include "gui/properties/TimeCodeUiElement.h"
#include "gui/themes/BaseTheme.h"
#include "gui/themes/ColourIds.h"

#include <algorithm>
#include <utility>

namespace rimo::gui
{
namespace
{
    // The page's grid, in pixels.
    constexpr int margin = 16;
    constexpr int labelWidth = 224;
    // Components start after the label column: 16 + 224 = 240 pixels from the left.
    constexpr int componentX = margin + labelWidth;
    constexpr int minimumRowHeight = 24;
    constexpr int rowGap = 8;
    constexpr int headerHeight = 32;
    // Width of a label-less component, docked onto the previous row or placed alone at the right
    // edge.
    constexpr int dockedWidth = 32;
    constexpr int dockedGap = 8;
    // While auto size is on, updateLayout resets the width to this whatever width the owner set.
    constexpr int autoWidth = 600;
    constexpr int initialHeight = 100;
    // Height added below the rows for the button strip in every mode but bare.
    constexpr int buttonRowHeight = 48;
    constexpr int buttonWidth = 96;
    constexpr int buttonHeight = 28;
    // The buttons' top lies this far above the page's bottom: 44 - 28 leaves 16 pixels below them.
    constexpr int buttonBottomInset = 44;
    // Buttons step 104 pixels with 8 between them, at x = 16, 120 and 224.
    constexpr int buttonPitch = buttonWidth + 8;

    // Looks up the localized UTF-8 text and converts it to a juce::String.
    juce::String translated (const char* text)
    {
        return files::fromUtf8 (localization::translate (text));
    }

    // addChildComponent adds the button without showing it, then visibility is set as asked; the
    // page listens to every button's clicks.
    void setUpButton (juce::TextButton& button, PropertyEditor& editor, const char* text, const char* tooltip, bool visible)
    {
        button.setButtonText (translated (text));
        button.setTooltip (translated (tooltip));
        button.addListener (&editor);
        editor.addChildComponent (button);
        button.setVisible (visible);
    }

    // True only for keyCode with none of shift, ctrl and alt held, so e.g. shift+Return is left to
    // other handlers.
    bool isPlainKey (const juce::KeyPress& key, int keyCode)
    {
        const auto modifiers = key.getModifiers();
        return key.getKeyCode() == keyCode && ! (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown());
    }

    /** The row height of a component: its own height, but at least a text line's. */
    int rowHeightOf (const juce::Component& component)
    {
        return std::max (component.getHeight(), minimumRowHeight);
    }

    /** The row Element for representation when it is a Representation; none
        otherwise. */
    template <typename Element, typename Representation>
    std::shared_ptr<BasePropertyUiElement> makeRow (PropertyEditor& editor, PropertyContainer* container,
                                                    const std::shared_ptr<BasePropertyRepresentation>& representation)
    {
        // If the representation's class is not the one its kind names, the cast fails and no row
        // is made.
        if (auto typed = std::dynamic_pointer_cast<Representation> (representation))
            return std::make_shared<Element> (editor, container, std::move (typed));

        return nullptr;
    }

    /** Shares the right end of previous's row with component, which has no label. */
    void dockAtRightOf (juce::Component& previous, juce::Component& component)
    {
        const auto area = previous.getBounds();
        // Example: a previous area 400 wide gives the component its rightmost 32 pixels and
        // shrinks the previous to 400 - 32 - 8 = 360; an area 20 wide gives all 20 to the
        // component and leaves the previous 0 wide.
        const int width = std::min (area.getWidth(), dockedWidth);
        const int shrunkWidth = area.getWidth() - width;

        component.setBounds (area.getRight() - width, area.getY(), width, area.getHeight());
        // setSize keeps the previous component's position, so only its right part is given up; the
        // gap shrinks to whatever width is left.
        previous.setSize (shrunkWidth - std::min (shrunkWidth, dockedGap), area.getHeight());
    }
} // namespace

// container may be null; then the page listens to nothing and every row gets a null container.
PropertyEditor::PropertyEditor (const juce::String& pageName, PropertyContainer* editedContainer, int editorMode)
    : container (editedContainer),
      mode (editorMode)
{
    setName (pageName);

    // Listening lets propertyChanged refresh rows; the destructor removes the listener.
    if (container != nullptr)
        container->addListener (this);

    setSize (autoWidth, initialHeight);

    setUpButton (okButton, *this, "OK", "Applies changes and closes window", true);
    setUpButton (cancelButton, *this, "Cancel", "Closes window without applying any changes", true);
    // Apply stays hidden until addListener shows it.
    setUpButton (applyButton, *this, "Apply", "Applies changes", false);

    // A bare page draws nothing, so it cannot promise to cover its area.
    setOpaque (mode != bare);
    // The page hears its own keys, and drop-downs forward theirs, so Return and Escape work from
    // inside rows.
    addKeyListener (this);
}

PropertyEditor::~PropertyEditor()
{
    removeKeyListener (this);
    // Clearing drops the page's shared references to the rows; a row still held elsewhere, e.g.
    // one returned by createElement, is not destroyed here.
    elements.clear();

    if (container != nullptr)
        container->removeListener (this);
}

void PropertyEditor::setRepresentations (const Representations& representations)
{
    // Appends to the rows already there rather than replacing them; null representations and kinds
    // without a row are skipped, and layout runs once at the end.
    for (const auto& representation : representations)
        if (auto element = makeElement (representation))
            elements.push_back (std::move (element));

    updateLayout();
}

std::shared_ptr<BasePropertyUiElement> PropertyEditor::createElement (const std::shared_ptr<BasePropertyRepresentation>& representation)
{
    // Returns the row so the caller can keep it; null when no row is made, and then the layout is
    // not redone.
    auto element = makeElement (representation);

    if (element != nullptr)
    {
        elements.push_back (element);
        updateLayout();
    }

    return element;
}

void PropertyEditor::clearElements()
{
    elements.clear();
    updateLayout();
}

void PropertyEditor::disableAutoSize()
{
    // With auto size off the page keeps the owner's size; rows still lay out at the current width.
    autoSize = false;
    updateLayout();
}

void PropertyEditor::updateLayout()
{
    // Rows go top to bottom from y = 16 in four cases: label and component share a row, a label
    // alone takes a 32-pixel header row, a label-less component docks onto the previous row's
    // component, or, with none before it, sits at the right edge.
    const int width = getWidth();
    int y = margin;
    juce::Component* previous = nullptr;

    for (const auto& element : elements)
    {
        auto* component = element->getComponent();
        auto* label = element->getLabel();

        if (component != nullptr && label != nullptr)
        {
            // E.g. a component 0 high gets 24 and one 60 high keeps 60; the next row starts height
            // + 8 lower.
            const int height = rowHeightOf (*component);
            // The component spans from x 240 to 16 pixels short of the right edge, 344 pixels at a
            // width of 600.
            component->setBounds (componentX, y, width - componentX - margin, height);
            label->setBounds (margin, y, labelWidth, height);
            y += height + rowGap;
            previous = component;
        }
        else if (label != nullptr)
        {
            label->setBounds (margin, y, width, headerHeight);
            y += headerHeight + rowGap;
            // A header ends docking: a label-less component right after it goes to the right edge
            // instead.
            previous = nullptr;
        }
        else if (component != nullptr && previous != nullptr)
        {
            // Docking reuses the previous component's bounds and does not advance y; the component
            // stays the docking target for a further label-less component.
            dockAtRightOf (*previous, *component);
        }
        else if (component != nullptr)
        {
            // y is not advanced, so the next row starts at the same height.
            component->setBounds (width - margin - dockedWidth, y, dockedWidth, rowHeightOf (*component));
        }
    }

    if (autoSize)
        setSize (autoWidth, mode == bare ? y : y + buttonRowHeight);
}

void PropertyEditor::applyChanges()
{
    // A copy: a container listener may rebuild the rows while they apply.
    const auto rows = elements;

    // Rows apply in display order, each with its own notification, before listeners hear
    // settingsApplied once.
    for (const auto& element : rows)
        element->applyToContainer();

    listeners.call ([this] (PropertyPageComponent::Listener& l) { l.settingsApplied (this, container); });
}

void PropertyEditor::addListener (PropertyPageComponent::Listener* listener)
{
    // Any listener makes Apply available; nothing here hides it again.
    applyButton.setVisible (true);
    PropertyPageComponent::addListener (listener);
}

void PropertyEditor::propertyEdited (std::int32_t propertyId, const Variant& value)
{
    // value is captured by reference, so a listener can rely on it only during its call.
    listeners.call ([this, propertyId, &value] (PropertyPageComponent::Listener& l) { l.propertyEdited (this, propertyId, value); });
}

void PropertyEditor::propertyChanged (std::int32_t propertyId, const Variant&)
{
    // Iterating a copy keeps every row alive and the loop valid if an update alters the row list.
    const auto rows = elements;

    for (const auto& element : rows)
        if (element->getPropertyId() == propertyId)
            element->updateFromContainer();
}

void PropertyEditor::closeWithResult (int result)
{
    // Bare pages do nothing here; embedded pages only hide, and modal ones end their modal loop
    // with result.
    if (mode == embedded)
        setVisible (false);
    else if (mode == modal)
        exitModalState (result);
}

void PropertyEditor::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
        applyAndClose();
    else if (button == &cancelButton)
        closeWithResult (cancelled);
    else if (button == &applyButton)
        applyChanges();
}

bool PropertyEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Return applies and closes and Escape cancels, in every mode; other keys are not consumed.
    if (isPlainKey (key, juce::KeyPress::returnKey))
    {
        applyAndClose();
        return true;
    }

    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        closeWithResult (cancelled);
        return true;
    }

    return false;
}

void PropertyEditor::userTriedToCloseWindow()
{
    // The window's close button cancels a modal dialog and only hides a page in the other modes,
    // without applying.
    if (mode == modal)
        closeWithResult (cancelled);
    else
        setVisible (false);
}

void PropertyEditor::resized()
{
    updateLayout();
    // Buttons are placed on each resize, from the final height.
    layOutButtons();
}

void PropertyEditor::paint (juce::Graphics& g)
{
    // A bare page leaves its area to whatever lies behind it, matching its non-opaque setting.
    if (mode == bare)
        return;

    if (auto* theme = dynamic_cast<BaseTheme*> (&getLookAndFeel()))
        theme->drawBackground (g, getWidth(), getHeight());
    else
        g.fillAll (findColourOrBlack (*this, colourIds::background));
}

std::unique_ptr<PropertyEditor> PropertyEditor::createDialog (const juce::String& title, PropertyContainer* container,
                                                              const Representations& representations,
                                                              PropertyPageComponent::Listener* listener)
{
    // Modal mode; the listener is added before the rows, which also shows Apply.
    auto dialog = std::make_unique<PropertyEditor> (title, container, modal);

    if (listener != nullptr)
        dialog->addListener (listener);

    // An empty list still gives one header row saying there is nothing to edit, so the dialog is
    // never blank.
    if (representations.empty())
        dialog->setRepresentations ({ std::make_shared<HeaderRepresentation> (localization::translate ("No properties to edit... :(")) });
    else
        dialog->setRepresentations (representations);

    return dialog;
}

juce::Component::SafePointer<PropertyEditor> PropertyEditor::showDialog (const juce::String& title, PropertyContainer* container,
                                                                         juce::Component* anchor,
                                                                         const Representations& representations,
                                                                         PropertyPageComponent::Listener* listener,
                                                                         std::function<void (int result)> onClosed)
{
    // release hands ownership over: the last argument of enterModalState makes the modal system
    // delete the dialog once it is dismissed.
    auto* dialog = createDialog (title, container, representations, listener).release();

    // A top-level window: attached to the anchor's native window it would become a
    // child window inside the editor on X11, clipped and without title bar.
    dialog->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
    dialog->centreWithSize (dialog->getWidth(), dialog->getHeight());
    WindowOpener::note (*dialog, anchor);

    // The anchor is held by a SafePointer, so a deleted anchor gets no focus; an anchor neither
    // showing nor on the desktop is skipped as well.
    auto whenClosed = [focusTarget = juce::Component::SafePointer<juce::Component> (anchor),
                       onClosed = std::move (onClosed)] (int result) {
        if (focusTarget != nullptr && (focusTarget->isShowing() || focusTarget->isOnDesktop()))
            focusTarget->grabKeyboardFocus();

        if (onClosed)
            onClosed (result);
    };

    dialog->enterModalState (true, juce::ModalCallbackFunction::create (std::move (whenClosed)), true);
    // The returned SafePointer turns null once the dialog is deleted on close.
    return dialog;
}

std::shared_ptr<BasePropertyUiElement> PropertyEditor::makeElement (const std::shared_ptr<BasePropertyRepresentation>& representation)
{
    if (representation == nullptr)
        return nullptr;

    std::shared_ptr<BasePropertyUiElement> element;

    switch (representation->getType())
    {
        // Text editor and plain text kinds share TextEditorUiElement; text and header rows need
        // only the base representation type.
        case BasePropertyRepresentation::textEditorKind:
        case BasePropertyRepresentation::plainTextKind:
            element = makeRow<TextEditorUiElement, BasePropertyRepresentation> (*this, container, representation);
            break;
        case BasePropertyRepresentation::multipleChoiceKind:
            element = makeRow<MultipleChoiceUiElement, MultipleChoiceBase> (*this, container, representation);
            break;
        case BasePropertyRepresentation::buttonKind:
            element = makeRow<ButtonUiElement, ButtonRepresentation> (*this, container, representation);
            break;
        case BasePropertyRepresentation::headerKind:
            element = makeRow<HeaderUiElement, BasePropertyRepresentation> (*this, container, representation);
            break;
        case BasePropertyRepresentation::timeCodeKind:
            element = makeRow<TimeCodeUiElement, TimeCodeRepresentation> (*this, container, representation);
            break;
        default:
            // No row kind exists for it.
            break;
    }

    // A row with neither component nor label, such as a nameless header, adds no children and is
    // skipped by the layout.
    if (element != nullptr)
        addElementComponents (*element);

    return element;
}

void PropertyEditor::addElementComponents (BasePropertyUiElement& element)
{
    if (auto* component = element.getComponent())
        addAndMakeVisible (component);

    if (auto* label = element.getLabel())
        addAndMakeVisible (label);
}

void PropertyEditor::layOutButtons()
{
    // Every button keeps its slot whether shown or not, so Apply sits at x 224 even while hidden.
    const int y = getHeight() - buttonBottomInset;
    int x = margin;

    for (auto* button : { &okButton, &cancelButton, &applyButton })
    {
        button->setBounds (x, y, buttonWidth, buttonHeight);
        x += buttonPitch;
    }
}

void PropertyEditor::applyAndClose()
{
    // Taken before applying so a deletion during the apply can be detected afterwards.
    const juce::Component::SafePointer<PropertyEditor> self (this);
    applyChanges();

    // A listener told of the apply may have deleted the page.
    if (self != nullptr)
        closeWithResult (applied);
}

} // namespace rimo::gui
