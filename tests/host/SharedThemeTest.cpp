/*
 * Tests SharedTheme, the one theme that all ProcessorWrapper instances in a process share. The
 * first share creates it, later shares reuse it and getNumShares counts them. After the last share
 * ends, get() returns null and the desktop's default look no longer points at a theme. Painting a
 * button after each step checks that the default look is never a deleted object. Two more checks
 * cover the language in force when the theme is made and the theme class chosen from the name
 * given to a share.
 */
#include "host/SharedTheme.h"

#include "framework/values/Localization.h"
#include "gui/themes/DarkTheme.h"
#include "gui/themes/ModernTheme.h"
#include "host/ProcessorWrapper.h"
#include "tests/host/HostTestProcessors.h"

#include <gtest/gtest.h>

#include <memory>

namespace rimo
{
namespace
{
    std::unique_ptr<ProcessorWrapper> makeWrapper()
    {
        const auto buses = ProcessorWrapper::BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
        return std::make_unique<ProcessorWrapper> (std::make_shared<test::TestProcessor>(), "Kelvora", "Brink", "1.0.59", buses);
    }

    // After the last share this must be false; a default look still pointing at the destroyed
    // theme would be a dangling reference.
    bool defaultLookIsATheme()
    {
        return dynamic_cast<gui::BaseTheme*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()) != nullptr;
    }

    /** A button drawn by the desktop's default look, as an editor opened now would be. */
    void paintAButton()
    {
        juce::TextButton button ("button");
        button.setBounds (0, 0, 80, 24);
        // A snapshot paints through the desktop's default look, so a deleted default look would be
        // used here.
        button.createComponentSnapshot (button.getLocalBounds());
    }

    class SharedThemeTest : public ::testing::Test
    {
    protected:
        test::HostTestFolders folders;
    };
}

TEST_F (SharedThemeTest, TwoInstancesInEitherOrderShareOneThemeAndLeaveNoDeletedDefaultLook)
{
    // Runs twice so that either the wrapper that made the theme or the later one leaves first.
    for (const auto firstGoesFirst : { true, false })
    {
        auto first = makeWrapper();
        auto* theme = SharedTheme::get();
        ASSERT_NE (dynamic_cast<gui::DarkTheme*> (theme), nullptr);
        // Sets the theme as the desktop's default look, as an opened editor would, which is what
        // the later checks must undo only when the last share goes.
        SharedTheme::makeDefaultLook();

        auto second = makeWrapper();
        EXPECT_EQ (SharedTheme::get(), theme);
        EXPECT_EQ (SharedTheme::getNumShares(), 2);

        (firstGoesFirst ? first : second).reset();
        EXPECT_EQ (SharedTheme::get(), theme) << firstGoesFirst;
        EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), theme) << firstGoesFirst;
        paintAButton();

        (firstGoesFirst ? second : first).reset();
        EXPECT_EQ (SharedTheme::get(), nullptr) << firstGoesFirst;
        EXPECT_EQ (SharedTheme::getNumShares(), 0);
        EXPECT_FALSE (defaultLookIsATheme()) << firstGoesFirst;
        paintAButton();
    }
}

TEST_F (SharedThemeTest, ALaterFirstInstanceTakesTheLanguageInForce)
{
    localization::setCurrentLanguageCode ("jp");
    const SharedTheme share ("Rimo Digital Brink");
    ASSERT_NE (SharedTheme::get(), nullptr);
    EXPECT_EQ (SharedTheme::get()->getLanguage(), localization::Language::Japanese);
    EXPECT_FLOAT_EQ (SharedTheme::get()->getFontScale(), 1.2f);
}

TEST_F (SharedThemeTest, TheSiblingProductGetsTheModernTheme)
{
    {
        const SharedTheme share ("Rimo Digital Parta");
        EXPECT_NE (dynamic_cast<gui::ModernTheme*> (SharedTheme::get()), nullptr);
    }

    const SharedTheme share ("Rimo Digital Brink");
    EXPECT_EQ (dynamic_cast<gui::ModernTheme*> (SharedTheme::get()), nullptr);
}

} // namespace rimo
