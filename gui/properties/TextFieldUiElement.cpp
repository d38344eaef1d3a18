/*
 * Builds a row's editing widget, a text field or an editable drop-down, and moves values between
 * it and the container through the derived textOf and valueOf. Typing or choosing reports the
 * parsed value at once through valueEdited. applyToContainer writes it later, and
 * updateFromContainer refreshes the widget without sending change notifications. The stored value
 * is read again for every conversion, so parsing follows the container's current type.
 */
#include "gui/properties/TextFieldUiElement.h"

#include "framework/values/Utf8.h"
#include "gui/properties/PropertyEditor.h"

#include <algorithm>
#include <utility>

namespace rimo::gui
{

TextFieldUiElement::TextFieldUiElement (PropertyEditor& owner, PropertyContainer* edited,
                                        std::shared_ptr<BasePropertyRepresentation> shown,
                                        const std::vector<std::string>& suggestions, bool readOnly)
    : BasePropertyUiElement (owner, edited, std::move (shown))
{
    // Only a non-empty suggestion makes the row a drop-down; a list of only empty texts keeps the
    // plain text field.
    const bool hasSuggestion = std::any_of (suggestions.begin(), suggestions.end(),
                                            [] (const std::string& s) { return ! s.empty(); });

    if (hasSuggestion)
    {
        comboBox = std::make_unique<juce::ComboBox> (name);
        comboBox->setEditableText (true);

        // Ids count every suggestion, so an empty one leaves a gap.
        for (std::size_t i = 0; i < suggestions.size(); ++i)
            if (! suggestions[i].empty())
                comboBox->addItem (files::fromUtf8 (suggestions[i]), static_cast<int> (i) + 1);

        comboBox->addListener (this);
        // The editor gets the widget's keys, so Return and Escape in the field act as OK and
        // Cancel.
        comboBox->addKeyListener (&editor);
    }
    else
    {
        textEditor = std::make_unique<TextField> (name);
        textEditor->setReadOnly (readOnly);
        textEditor->addListener (this);
        textEditor->addKeyListener (&editor);
    }
}

TextFieldUiElement::~TextFieldUiElement() = default;

juce::Component* TextFieldUiElement::getComponent()
{
    if (comboBox != nullptr)
        return comboBox.get();

    return textEditor.get();
}

void TextFieldUiElement::applyToContainer()
{
    const auto value = currentValue();

    // An empty value means nothing is stored or the text did not read as the stored type, so the
    // property is left as it is.
    if (container != nullptr && ! value.isEmpty())
        container->setProperty (propertyId, value, true);
}

void TextFieldUiElement::updateFromContainer()
{
    const auto stored = getStoredValue();

    if (textEditor != nullptr)
        textEditor->setText (textOf (stored), false);
    else
        selectSuggestionOrShow (stored);
}

void TextFieldUiElement::textEditorTextChanged (juce::TextEditor&)
{
    valueEdited (currentValue());
}

void TextFieldUiElement::comboBoxChanged (juce::ComboBox*)
{
    valueEdited (currentValue());
}

juce::String TextFieldUiElement::getText() const
{
    return comboBox != nullptr ? comboBox->getText() : textEditor->getText();
}

Variant TextFieldUiElement::currentValue() const
{
    return valueOf (getText(), getStoredValue());
}

void TextFieldUiElement::selectSuggestionOrShow (const Variant& stored)
{
    if (! stored.isEmpty())
    {
        for (int i = 0; i < comboBox->getNumItems(); ++i)
        {
            // Suggestions are compared as values of the stored type, not as texts; the first equal
            // one is selected.
            const auto suggested = valueOf (comboBox->getItemText (i), stored);

            if (! suggested.isEmpty() && holdsEqualValues (suggested, stored))
            {
                comboBox->setSelectedId (comboBox->getItemId (i), juce::dontSendNotification);
                return;
            }
        }
    }

    comboBox->setText (textOf (stored), juce::dontSendNotification);
}

void TextFieldUiElement::TextField::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();
    // Recolours the text already in the field with the new look's text colour.
    applyColourToAllText (findColour (textColourId), false);
}

} // namespace rimo::gui
