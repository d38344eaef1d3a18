/*
 * Maps a representation's choice list onto a combo box whose item ids are the one-based list
 * positions, so id n stands for choices[n - 1]. Selections are reported through valueEdited.
 * Values reach the container only through applyToContainer.
 */
#include "gui/properties/MultipleChoiceUiElement.h"

#include "framework/values/Utf8.h"
#include "gui/properties/PropertyEditor.h"

#include <stdexcept>
#include <utility>

namespace rimo::gui
{

MultipleChoiceUiElement::MultipleChoiceUiElement (PropertyEditor& owner, PropertyContainer* edited,
                                                  std::shared_ptr<MultipleChoiceBase> shown)
    : BasePropertyUiElement (owner, edited, shown),
      choices (std::move (shown)),
      comboBox (name)
{
    // The count also advances for blank labels, e.g. labels "a", "", "b" give items with ids 1 and
    // 3, so an id always equals a list position.
    int number = 1;

    for (const auto& [text, value] : choices->choices)
    {
        if (! text.empty())
            comboBox.addItem (files::fromUtf8 (text), number);

        ++number;
    }

    comboBox.addListener (this);
    // Forwarding the combo box's keys lets Return and Escape reach the page while the drop-down
    // has focus.
    comboBox.addKeyListener (&editor);
    updateFromContainer();
}

MultipleChoiceUiElement::~MultipleChoiceUiElement() = default;

juce::Component* MultipleChoiceUiElement::getComponent()
{
    return &comboBox;
}

void MultipleChoiceUiElement::applyToContainer()
{
    const int selected = comboBox.getSelectedId();

    // Id 0 (nothing selected) or an id past the list's end writes nothing; otherwise the index is
    // id - 1.
    if (container != nullptr && selected >= 1 && static_cast<std::size_t> (selected) <= choices->choices.size())
        container->setProperty (propertyId, choices->choices[static_cast<std::size_t> (selected) - 1].second, true);
}

void MultipleChoiceUiElement::updateFromContainer()
{
    const auto number = storedChoiceNumber();
    // A result of zero or below (no container, no match, or a type error) becomes id 0, which
    // clears the selection; dontSendNotification keeps comboBoxChanged from reporting it as an
    // edit.
    comboBox.setSelectedId (number > 0 ? number : 0, juce::dontSendNotification);
}

void MultipleChoiceUiElement::comboBoxChanged (juce::ComboBox*)
{
    // When getChoiceValue gives an empty value for the selected id, nothing is reported.
    const auto value = choices->getChoiceValue (comboBox.getSelectedId());

    if (! value.isEmpty())
        valueEdited (value);
}

std::int32_t MultipleChoiceUiElement::storedChoiceNumber() const
{
    if (container == nullptr)
        return -1;

    // A stored value or choice of another type than the choices' is no choice.
    try
    {
        // getSelectedIndex can throw std::runtime_error on a type mismatch; that becomes -1 below.
        return choices->getSelectedIndex (*container);
    }
    catch (const std::runtime_error&)
    {
        return -1;
    }
}

} // namespace rimo::gui
