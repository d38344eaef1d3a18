#include "gui/themes/BaseTheme.h"

#include "gui/editorbase/FocusReturn.h"
#include "gui/editorbase/WindowOpener.h"
#include "gui/themes/CjkFallbackTypeface.h"
#include "gui/themes/ColourIds.h"
#include "platform/TypefaceFiles.h"

#include <BrinkResources.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace rimo::gui
{
namespace
{
    /** The typefaces read from files, by path: a file is read once per process.
        Deleted with JUCE's other process-wide objects, before its typefaces' leak
        counters go. Message thread. */
    class TypefaceFileCache : public juce::DeletedAtShutdown
    {
    public:
        ~TypefaceFileCache() override { clearSingletonInstance(); }

        /** The typeface in the file the platform layer finds for fileName, or null
            when that file is missing, short or no font (not cached, so a file put
            in place later is found). */
        juce::Typeface::Ptr find (const char* fileName)
        {
            const auto path = platform::findTypefaceFile (fileName);

            if (const auto cached = typefaces.find (path); cached != typefaces.end())
                return cached->second;

            const auto data = platform::readTypefaceFile (fileName);

            if (data.isEmpty())
                return nullptr;

            auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
            typefaces.emplace (path, typeface);
            return typeface;
        }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (TypefaceFileCache)

    private:
        std::map<std::string, juce::Typeface::Ptr> typefaces;
    };

    juce::Typeface::Ptr readTypefaceFile (const char* fileName)
    {
        return TypefaceFileCache::getInstance()->find (fileName);
    }

    juce::Typeface::Ptr compiledInTypeface (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    }

    // Roboto has no CJK glyphs, and preset names and searches hold any script
    // whatever the UI language.
    juce::Typeface::Ptr withCjkFallback (juce::Typeface::Ptr typeface, juce::Typeface::Ptr cjk)
    {
        if (cjk == nullptr)
            return typeface;

        return new CjkFallbackTypeface (std::move (typeface), std::move (cjk));
    }

    juce::uint8 sumOfChannels (float first, float second)
    {
        return static_cast<juce::uint8> (juce::roundToInt (std::clamp (first + second, 0.0f, 1.0f) * 255.0f));
    }

    JUCE_IMPLEMENT_SINGLETON (TypefaceFileCache)
}

BaseTheme::BaseTheme (localization::Language uiLanguage)
    : language (uiLanguage),
      regularFileTypeface (readTypefaceFile (regularTypefaceFileName)),
      boldFileTypeface (readTypefaceFile (boldTypefaceFileName)),
      robotoRegular (withCjkFallback (compiledInTypeface (BrinkResources::RobotoRegular_ttf, BrinkResources::RobotoRegular_ttfSize),
                                      regularFileTypeface)),
      robotoBold (withCjkFallback (compiledInTypeface (BrinkResources::RobotoBold_ttf, BrinkResources::RobotoBold_ttfSize),
                                   boldFileTypeface)),
      regularFont (regularFileTypeface != nullptr ? regularFileTypeface
                                                  : juce::LookAndFeel_V3::getTypefaceForFont (juce::Font())),
      // The framework's bold face stands in for a missing bold file, so bold text
      // stays bold.
      boldFont (boldFileTypeface != nullptr ? boldFileTypeface
                                            : juce::LookAndFeel_V3::getTypefaceForFont (juce::Font().boldened()))
{
}

BaseTheme::~BaseTheme() = default;

juce::Font BaseTheme::getFont (float height, int styleFlags) const
{
    const auto& font = (styleFlags & juce::Font::bold) != 0 ? boldFont : regularFont;
    return font.withHeight (height);
}

juce::Colour BaseTheme::getShadowColour() const
{
    return juce::Colour (0x00000000);
}

float BaseTheme::getFontScale() const
{
    return 1.0f;
}

juce::Colour BaseTheme::adjustBackgroundColour (juce::Colour colour, bool highlighted, bool enabled, bool down) const
{
    if (! enabled)
        return colour.withMultipliedAlpha (0.5f);

    if (! highlighted || down)
        return colour;

    const auto hover = getThemeColour (colourIds::backgroundHover);
    return juce::Colour (sumOfChannels (colour.getFloatRed(), hover.getFloatRed()),
                         sumOfChannels (colour.getFloatGreen(), hover.getFloatGreen()),
                         sumOfChannels (colour.getFloatBlue(), hover.getFloatBlue()),
                         colour.getAlpha());
}

juce::Colour BaseTheme::adjustForegroundColour (juce::Colour colour, bool highlighted, bool enabled, bool down) const
{
    if (! enabled)
        return colour.withMultipliedAlpha (0.5f);

    if (! highlighted || down)
        return colour;

    return colour.overlaidWith (getThemeColour (colourIds::foregroundHover));
}

juce::Typeface::Ptr BaseTheme::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return juce::LookAndFeel_V3::getTypefaceForFont (font);

    const auto bold = font.getTypefaceStyle().contains ("Bold");

    if (localization::isCjkLanguage (language))
    {
        const auto& fileTypeface = bold ? boldFileTypeface : regularFileTypeface;
        return fileTypeface != nullptr ? fileTypeface : juce::LookAndFeel_V3::getTypefaceForFont (font);
    }

    return bold ? robotoBold : robotoRegular;
}

juce::Colour BaseTheme::getThemeColour (int colourId) const noexcept
{
    return isColourSpecified (colourId) ? findColour (colourId) : juce::Colours::black;
}

juce::Component* BaseTheme::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    menuTarget = options.getTargetComponent();
    return juce::LookAndFeel_V3::getParentComponentForMenuOptions (options);
}

void BaseTheme::preparePopupMenuWindow (juce::Component& window)
{
    juce::LookAndFeel_V3::preparePopupMenuWindow (window);
    FocusReturn::watch (window, nullptr);
    WindowOpener::note (window, menuTarget.getComponent());

    // A menu given the window focus, as the editor's window is when its focus
    // event comes after the click that opened the menu, holds it as a component
    // too: the framework's menu closes once no component and no window of its
    // own has the focus, after one of its windows had it, which a window manager
    // whose focus follows the pointer brings about as the pointer moves onto the
    // menu.
    window.setWantsKeyboardFocus (true);
}

juce::AlertWindow* BaseTheme::createAlertWindow (const juce::String& title, const juce::String& message,
                                                 const juce::String& button1, const juce::String& button2,
                                                 const juce::String& button3, juce::MessageBoxIconType iconType,
                                                 int numButtons, juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V3::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                            numButtons, associatedComponent);
    FocusReturn::watch (*window, associatedComponent);
    WindowOpener::note (*window, associatedComponent);
    return window;
}

juce::Colour findColourOrBlack (const juce::Component& component, int colourId) noexcept
{
    if (component.isColourSpecified (colourId) || component.getLookAndFeel().isColourSpecified (colourId))
        return component.findColour (colourId);

    return juce::Colours::black;
}

} // namespace rimo::gui
