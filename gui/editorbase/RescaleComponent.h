#pragma once

#include "gui/editorbase/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace rimo::gui
{

/** The UI scaling control inside the display menu: minus and plus step through
    the scale steps, Apply makes the shown step the scale and Reset makes it 100 %;
    either closes the menu. The scale is shared with the menu's owner, so the
    control stays safe whichever of the two goes first. Message thread only;
    construction allocates. */
class RescaleComponent : public juce::PopupMenu::CustomComponent, public juce::Button::Listener
{
public:
    /** The steps in percent. */
    static constexpr std::array<int, 9> stepsPercent { 50, 75, 90, 100, 110, 125, 150, 175, 200 };

    /** The size the menu reserves for the control. */
    static constexpr int idealWidth = 216;
    static constexpr int idealHeight = 70;

    /** Shows the step nearest to *scale (1 is 100 %; the lower step on a tie). */
    explicit RescaleComponent (std::shared_ptr<float> scale);
    ~RescaleComponent() override;

    /** The step nearest to scale, as an index into stepsPercent; the first on a tie. */
    static int nearestStep (float scale) noexcept;

    /** The index of the step shown. */
    int getCurrentStep() const noexcept { return currentStep; }

    void getIdealSize (int& idealWidthOut, int& idealHeightOut) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The children, for the menu's owner and for tests. */
    juce::Button& getDecreaseButton() noexcept { return decreaseButton; }
    juce::Button& getIncreaseButton() noexcept { return increaseButton; }
    juce::Button& getPercentageButton() noexcept { return percentageButton; }
    juce::Button& getResetButton() noexcept { return resetButton; }
    juce::Button& getApplyButton() noexcept { return applyButton; }

private:
    void showStep (int step);
    void choose (float newScale);

    std::shared_ptr<float> scale;
    int currentStep = 0;
    IconButton decreaseButton { "-", juce::translate ("Decrease UI scaling") };
    IconButton increaseButton { "+", juce::translate ("Increase UI scaling") };
    juce::TextButton percentageButton;
    juce::TextButton resetButton { juce::translate ("Reset") };
    juce::TextButton applyButton { juce::translate ("Apply") };

    JUCE_DECLARE_NON_COPYABLE (RescaleComponent)
};

} // namespace rimo::gui
