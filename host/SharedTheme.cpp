#include "host/SharedTheme.h"

#include "framework/values/Localization.h"
#include "gui/themes/DarkTheme.h"
#include "gui/themes/ModernTheme.h"

#include <memory>

namespace rimo
{
namespace
{
    struct Shared
    {
        // Deleted at module unload when instances were leaked.
        std::unique_ptr<gui::BaseTheme> theme;
        int shares = 0;
    };

    Shared& shared()
    {
        static Shared instance;
        return instance;
    }

    std::unique_ptr<gui::BaseTheme> makeTheme (const juce::String& pluginName)
    {
        const auto language = localization::getCurrentLanguage();

        if (pluginName == "Rimo Digital Parta")
            return std::make_unique<gui::ModernTheme> (language);

        return std::make_unique<gui::DarkTheme> (language);
    }

    /** JUCE keeps the default look by pointer and sends every window a change when it
        goes, so the theme leaves the desktop before it is deleted. */
    void takeOffTheDesktop (gui::BaseTheme& theme)
    {
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        auto& desktop = juce::Desktop::getInstance();

        if (&desktop.getDefaultLookAndFeel() == &theme)
            desktop.setDefaultLookAndFeel (nullptr);
    }
}

SharedTheme::SharedTheme (const juce::String& pluginName)
{
    auto& current = shared();

    if (current.theme == nullptr)
        current.theme = makeTheme (pluginName);

    ++current.shares;
}

SharedTheme::~SharedTheme()
{
    auto& current = shared();

    if (--current.shares > 0)
        return;

    takeOffTheDesktop (*current.theme);
    current.theme.reset();
}

gui::BaseTheme* SharedTheme::get() noexcept
{
    return shared().theme.get();
}

int SharedTheme::getNumShares() noexcept
{
    return shared().shares;
}

void SharedTheme::makeDefaultLook()
{
    if (auto* theme = get())
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (theme);
        juce::Typeface::clearTypefaceCache();
    }
}

} // namespace rimo
