/*
 * Implements the UI-scale stepper shown inside a popup menu. The minus and plus buttons move
 * currentStep through stepsPercent, and showStep writes that step's percentage onto the middle
 * button. Apply and Reset go through choose, which writes the new factor into the float shared
 * with the menu's owner and then triggers the menu item so the menu closes. The constructor reads
 * the shared value once, so the owner must set it before building the component.
 */
#include "gui/editorbase/RescaleComponent.h"

#include "gui/themes/Icons.h"

#include <cmath>

namespace rimo::gui
{

namespace
{
    constexpr int border = 8;
    constexpr int rowHeight = 24;
    constexpr int rowGap = 6;
    constexpr int stepButtonWidth = 24;
    constexpr float stepIconInset = 0.1667f;
} // namespace

// Passing false means clicks inside the component do not trigger the menu item by themselves; only
// choose does, so stepping with minus and plus leaves the menu open.
RescaleComponent::RescaleComponent (std::shared_ptr<float> sharedScale)
    : juce::PopupMenu::CustomComponent (false),
      scale (std::move (sharedScale))
{
    decreaseButton.setIcon (createIcon (Icon::Minus));
    decreaseButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    increaseButton.setIcon (createIcon (Icon::Plus));
    increaseButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    percentageButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);

    for (auto* button : std::initializer_list<juce::Button*> { &decreaseButton, &increaseButton, &percentageButton, &resetButton, &applyButton })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    decreaseButton.setIconInset (stepIconInset);
    increaseButton.setIconInset (stepIconInset);
    showStep (nearestStep (*scale));
}

RescaleComponent::~RescaleComponent()
{
    for (auto* button : std::initializer_list<juce::Button*> { &decreaseButton, &increaseButton, &percentageButton, &resetButton, &applyButton })
        button->removeListener (this);
}

int RescaleComponent::nearestStep (float value) noexcept
{
    auto nearest = 0;

    // Starts from index 0 and takes an index only when it is strictly closer, so on a tie the
    // earlier, lower step stays; e.g. 1.3 is 0.05 from 125 % and 0.2 from 150 %, giving index 5.
    for (auto i = 1; i < static_cast<int> (stepsPercent.size()); ++i)
        if (std::abs (static_cast<float> (stepsPercent[static_cast<std::size_t> (i)]) / 100.0f - value)
            < std::abs (static_cast<float> (stepsPercent[static_cast<std::size_t> (nearest)]) / 100.0f - value))
            nearest = i;

    return nearest;
}

void RescaleComponent::getIdealSize (int& idealWidthOut, int& idealHeightOut)
{
    idealWidthOut = idealWidth;
    idealHeightOut = idealHeight;
}

void RescaleComponent::resized()
{
    // At the ideal 216 x 70 this leaves a 192 x 54 area at x 16: a 24-high bottom row for Apply
    // and Reset, a 6 gap, and a 24-high top row of minus, a 144-wide percentage button and plus.
    auto area = getLocalBounds().reduced (border);
    area.removeFromLeft (border);

    auto bottomRow = area.removeFromBottom (rowHeight);
    applyButton.setBounds (bottomRow.removeFromLeft ((bottomRow.getWidth() - 4) / 2));
    bottomRow.removeFromLeft (rowGap);
    resetButton.setBounds (bottomRow);

    area.removeFromBottom (rowGap);
    decreaseButton.setBounds (area.removeFromLeft (stepButtonWidth));
    increaseButton.setBounds (area.removeFromRight (stepButtonWidth));
    percentageButton.setBounds (area);
}

void RescaleComponent::buttonClicked (juce::Button* button)
{
    // Both step buttons clamp to the ends of stepsPercent, so minus at 50 % and plus at 200 %
    // leave the step as it is.
    if (button == &decreaseButton)
        showStep (std::max (0, currentStep - 1));
    else if (button == &increaseButton)
        showStep (std::min (static_cast<int> (stepsPercent.size()) - 1, currentStep + 1));
    else if (button == &applyButton)
        choose (static_cast<float> (stepsPercent[static_cast<std::size_t> (currentStep)]) / 100.0f);
    else if (button == &resetButton)
        choose (1.0f);
}

void RescaleComponent::showStep (int step)
{
    currentStep = step;
    percentageButton.setButtonText (juce::String (stepsPercent[static_cast<std::size_t> (step)]) + "%");
}

void RescaleComponent::choose (float newScale)
{
    *scale = newScale;
    triggerMenuItem();
}

} // namespace rimo::gui
