/*
 * Checks RescaleComponent, a control whose decrease and increase buttons step a shown percentage,
 * and which writes to a shared float only on apply or reset. Each test builds the control around a
 * std::make_shared<float> it can read back. It then inspects the percentage button's text, the
 * shared value or the children's bounds.
 */
#include "gui/editorbase/RescaleComponent.h"

#include <gtest/gtest.h>

#include <memory>

using rimo::gui::RescaleComponent;

namespace
{
int shownPercent (RescaleComponent& control)
{
    // getIntValue stops at the percent sign, so "150%" gives 150.
    return control.getPercentageButton().getButtonText().getIntValue();
}
}

TEST (RescaleComponentTest, ShowsTheNearestStepTheLowerOnATie)
{
    struct Case
    {
        float scale;
        const char* expectedText;
    };

    // 0.625 is the tie case and takes the lower step, 50. 1.12 is nearer 110 than 125. Scales
    // outside 0.5 to 2.0 show the nearer end.
    const Case cases[] = {
        { 1.0f, "100%" },
        { 1.3f, "125%" },
        { 0.6f, "50%" },
        { 0.625f, "50%" },
        { 0.2f, "50%" },
        { 1.12f, "110%" },
        { 1.9f, "200%" },
        { 4.0f, "200%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        RescaleComponent control (std::make_shared<float> (c.scale));
        EXPECT_EQ (control.getPercentageButton().getButtonText(), c.expectedText);
    }
}

TEST (RescaleComponentTest, StepsStopAtTheEnds)
{
    // A decrease at 50 and an increase at 200 change nothing, while a decrease from 200 lands on
    // 175.
    RescaleComponent low (std::make_shared<float> (0.5f));
    low.buttonClicked (&low.getDecreaseButton());
    EXPECT_EQ (shownPercent (low), 50);

    RescaleComponent high (std::make_shared<float> (2.0f));
    high.buttonClicked (&high.getIncreaseButton());
    EXPECT_EQ (shownPercent (high), 200);
    high.buttonClicked (&high.getDecreaseButton());
    EXPECT_EQ (shownPercent (high), 175);
}

TEST (RescaleComponentTest, OnlyApplyAndResetChangeTheScale)
{
    const auto scale = std::make_shared<float> (1.0f);
    RescaleComponent control (scale);

    // Three increases from 100 pass 110 and 125 and show 150. A click on the percentage button
    // still leaves the shared scale at 1.0.
    for (auto i = 0; i < 3; ++i)
        control.buttonClicked (&control.getIncreaseButton());

    control.buttonClicked (&control.getPercentageButton());
    EXPECT_EQ (shownPercent (control), 150);
    EXPECT_FLOAT_EQ (*scale, 1.0f);

    // Apply writes the shown 150 percent as 1.5, and reset goes back to 1.0.
    control.buttonClicked (&control.getApplyButton());
    EXPECT_FLOAT_EQ (*scale, 1.5f);

    control.buttonClicked (&control.getResetButton());
    EXPECT_FLOAT_EQ (*scale, 1.0f);
}

TEST (RescaleComponentTest, ChildrenAtTheIdealSize)
{
    RescaleComponent control (std::make_shared<float> (1.0f));
    int width = 0;
    int height = 0;
    control.getIdealSize (width, height);
    EXPECT_EQ (width, 216);
    EXPECT_EQ (height, 70);

    control.setSize (width, height);
    // At 216 by 70 the top row spans x 16 to 208, with two 24-pixel step buttons around a
    // 144-pixel percentage button. The second row, at y 38, splits the same span into 94 and 92
    // with a 6-pixel gap.
    EXPECT_EQ (control.getDecreaseButton().getBounds(), juce::Rectangle<int> (16, 8, 24, 24));
    EXPECT_EQ (control.getPercentageButton().getBounds(), juce::Rectangle<int> (40, 8, 144, 24));
    EXPECT_EQ (control.getIncreaseButton().getBounds(), juce::Rectangle<int> (184, 8, 24, 24));
    EXPECT_EQ (control.getApplyButton().getBounds(), juce::Rectangle<int> (16, 38, 94, 24));
    EXPECT_EQ (control.getResetButton().getBounds(), juce::Rectangle<int> (116, 38, 92, 24));
}

TEST (RescaleComponentTest, TinySizesGiveNoNegativeChildren)
{
    RescaleComponent control (std::make_shared<float> (1.0f));
    // 10 by 10 is smaller than the margins, so the child sizes must stop at zero rather than go
    // negative.
    control.setSize (10, 10);

    for (auto* child : control.getChildren())
    {
        EXPECT_GE (child->getWidth(), 0);
        EXPECT_GE (child->getHeight(), 0);
    }
}
