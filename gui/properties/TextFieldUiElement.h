#pragma once

#include "gui/properties/BasePropertyUiElement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace rimo::gui
{

/** The common part of the rows edited as text: a text field, or an editable
    drop-down of suggestions, over a text form of the stored value. A derived row
    says how a stored value reads as text and a text as a value; it calls
    updateFromContainer at the end of its constructor. Message thread only. */
class TextFieldUiElement : public BasePropertyUiElement,
                           public juce::TextEditor::Listener,
                           public juce::ComboBox::Listener
{
public:
    ~TextFieldUiElement() override;

    /** The text field or the drop-down. */
    juce::Component* getComponent() override;

    /** Stores the value of the current text, with notification, when it gives one. */
    void applyToContainer() override;

    /** Shows the stored value's text: a drop-down selects the first suggestion of
        the same value, else shows the text itself. No change is reported. */
    void updateFromContainer() override;

    /** Reports the value of the typed text. */
    void textEditorTextChanged (juce::TextEditor& editor) override;

    /** Reports the value of the chosen or typed text. */
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    /** The text shown. */
    juce::String getText() const;

protected:
    /** A drop-down when suggestions has a non-empty text, else a text field,
        read-only when readOnly. */
    TextFieldUiElement (PropertyEditor& owner, PropertyContainer* edited,
                        std::shared_ptr<BasePropertyRepresentation> shown,
                        const std::vector<std::string>& suggestions, bool readOnly);

    /** The text form of stored (empty when there is no stored value). */
    virtual juce::String textOf (const Variant& stored) const = 0;

    /** The value of text, of the stored value's type; empty for none. */
    virtual Variant valueOf (const juce::String& text, const Variant& stored) const = 0;

private:
    /** A text field whose text takes the colour of the look it is shown with. The
        framework keeps the colour text had when it was set, so text set before the
        field joined its page, or before the page got its theme, would keep the
        default look's colour (light text on the theme's light field). */
    class TextField : public juce::TextEditor
    {
    public:
        using juce::TextEditor::TextEditor;

        /** Also called by the framework when the field gets another parent. */
        void lookAndFeelChanged() override;
    };

    Variant currentValue() const;
    void selectSuggestionOrShow (const Variant& stored);

    std::unique_ptr<TextField> textEditor;
    std::unique_ptr<juce::ComboBox> comboBox;
};

} // namespace rimo::gui
