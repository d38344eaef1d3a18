/*
 * Checks the base theme through DarkTheme. It covers the font scale per language, which typeface
 * the default sans-serif font resolves to, colour adjustment for hover, press and disable, the
 * fallback to opaque black for unset colours, and how a popup menu hands keyboard focus back.
 * Typeface tests set up a ScopedTypefaceFolder before constructing the theme. The folder is either
 * empty or holds copies of installed system fonts under the theme's regular and bold file names.
 * The helpers draw a line of white text on a transparent image and count matching pixels, so a
 * typeface that draws nothing, or draws two characters the same, shows up as too few inked or
 * differing pixels.
 */
#include "gui/themes/ColourIds.h"
#include "gui/themes/DarkTheme.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>

using rimo::gui::BaseTheme;
using rimo::gui::DarkTheme;
using rimo::localization::Language;
using rimo::test::ScopedTypefaceFolder;
namespace colourIds = rimo::gui::colourIds;

namespace
{
// System DejaVu Sans Mono files, copied in under the theme's file names, so a typeface's name
// shows whether the files were loaded.
const juce::File fontFolder ("/usr/share/fonts/truetype/dejavu");
const juce::File testRegularFont = fontFolder.getChildFile ("DejaVuSansMono.ttf");
const juce::File testBoldFont = fontFolder.getChildFile ("DejaVuSansMono-Bold.ttf");
const juce::String testFontName = "DejaVu Sans Mono";

// Debian's CJK faces (fonts-noto-cjk), as the theme finds them in a system folder.
const juce::File cjkFontFolder ("/usr/share/fonts/opentype/noto");
const juce::File cjkRegularFont = cjkFontFolder.getChildFile ("NotoSansCJK-Regular.ttc");
const juce::File cjkBoldFont = cjkFontFolder.getChildFile ("NotoSansCJK-Bold.ttc");

/** A typeface folder holding the test font under both file names. */
struct TypefaceFolderWithTestFont : ScopedTypefaceFolder
{
    TypefaceFolderWithTestFont()
    {
        // The regular and bold files go in under the names the theme looks for.
        add (testRegularFont, BaseTheme::regularTypefaceFileName);
        add (testBoldFont, BaseTheme::boldTypefaceFileName);
    }
};

juce::Font sansSerif (bool bold)
{
    // No typeface name is given, so the theme is free to choose its default sans-serif typeface.
    return juce::Font (14.0f, bold ? juce::Font::bold : juce::Font::plain);
}

/** A line of text in font, white on transparent. */
juce::Image textImage (const juce::Font& font, const juce::String& text)
{
    // The image is cleared to transparent, so every pixel with alpha above zero is ink.
    juce::Image image (juce::Image::ARGB, 120, 30, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, 0, 0, 120, 30, juce::Justification::centredLeft);
    return image;
}

/** How many pixels of image match. */
int countPixels (const juce::Image& image, const std::function<bool (int x, int y)>& matches)
{
    // Visits every pixel row by row and adds one for each match.
    auto count = 0;

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            count += matches (x, y) ? 1 : 0;

    return count;
}

/** How many pixels of a line of text in font differ from the background. */
int inkedPixels (const juce::Font& font)
{
    // The word is fixed, so different fonts are compared on the same text.
    const auto image = textImage (font, "Brink");
    return countPixels (image, [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 0; });
}
}

TEST (BaseThemeTest, FontScaleFollowsTheLanguage)
{
    struct Case
    {
        Language language;
        float fontScale;
    };

    // Chinese and Japanese scale text by 1.2 and the other languages by 1.0. The base size 14 and
    // header size 21 scale with it, giving 16.8 and 25.2 for Japanese.
    const Case cases[] = {
        { Language::English, 1.0f },
        { Language::German, 1.0f },
        { Language::Dutch, 1.0f },
        { Language::SimplifiedChinese, 1.2f },
        { Language::TraditionalChinese, 1.2f },
        { Language::Japanese, 1.2f },
    };

    // An empty typeface folder, so no font file can affect the result.
    const ScopedTypefaceFolder noTypefaces;

    for (const auto& c : cases)
    {
        DarkTheme theme (c.language);
        const auto language = static_cast<int> (c.language);
        EXPECT_FLOAT_EQ (theme.getFontScale(), c.fontScale) << language;
        EXPECT_FLOAT_EQ (theme.getBaseFontSize(), 14.0f * c.fontScale) << language;
        EXPECT_FLOAT_EQ (theme.getHeaderFont().getHeight(), 21.0f * c.fontScale) << language;
    }
}

TEST (BaseThemeTest, DefaultSansSerifUsesTheTypefaceFilesForChineseAndJapaneseAndRobotoOtherwise)
{
    struct Case
    {
        Language language;
        bool bold;
        juce::String name;
        juce::String style;
    };

    // With the test font in the folder, Chinese and Japanese resolve to it, and its regular face
    // reports the style Book. The other languages use Roboto whatever the folder holds.
    const Case cases[] = {
        { Language::Japanese, false, testFontName, "Book" },
        { Language::Japanese, true, testFontName, "Bold" },
        { Language::SimplifiedChinese, true, testFontName, "Bold" },
        { Language::TraditionalChinese, false, testFontName, "Book" },
        { Language::English, false, "Roboto", "Regular" },
        { Language::English, true, "Roboto", "Bold" },
        { Language::French, true, "Roboto", "Bold" },
    };

    // Both files exist here, so a Roboto result shows the folder was passed over for that
    // language.
    const TypefaceFolderWithTestFont folder;

    for (const auto& c : cases)
    {
        DarkTheme theme (c.language);
        const auto typeface = theme.getTypefaceForFont (sansSerif (c.bold));
        EXPECT_EQ (typeface->getName(), c.name) << static_cast<int> (c.language) << " bold " << c.bold;
        EXPECT_EQ (typeface->getStyle(), c.style) << static_cast<int> (c.language) << " bold " << c.bold;
    }
}

TEST (BaseThemeTest, MissingOrUnreadableTypefaceFilesFallBackToTheFrameworksTypeface)
{
    // One folder has no files, and the other's files hold text and nothing. Japanese would read
    // these files, so it must fall back to the framework's default typeface.
    const ScopedTypefaceFolder missing;
    const ScopedTypefaceFolder unreadable;
    unreadable.write (BaseTheme::regularTypefaceFileName, "no font");
    unreadable.write (BaseTheme::boldTypefaceFileName, "");

    DarkTheme theme (Language::Japanese);
    const auto frameworkTypeface = juce::Font::getDefaultTypefaceForFont (sansSerif (false));

    EXPECT_EQ (theme.getTypefaceForFont (sansSerif (false))->getName(), frameworkTypeface->getName());
    EXPECT_EQ (theme.getFont (14.0f, juce::Font::plain).getTypefaceName(), frameworkTypeface->getName());
    // The fallback still gives a bold style for a bold request.
    EXPECT_EQ (theme.getFont (14.0f, juce::Font::bold).getTypefaceStyle(), "Bold");
}

TEST (BaseThemeTest, ExplicitTypefaceNamesAreLeftAlone)
{
    const TypefaceFolderWithTestFont folder;

    for (const auto language : { Language::English, Language::Japanese })
    {
        DarkTheme theme (language);
        // A font with an explicit family name keeps it in every language, even with the typeface
        // files present.
        const juce::Font serif ("DejaVu Serif", 14.0f, juce::Font::plain);
        EXPECT_EQ (theme.getTypefaceForFont (serif)->getName(), "DejaVu Serif") << static_cast<int> (language);
    }
}

TEST (BaseThemeTest, GetFontIsOnTheTypefaceFilesAtTheGivenHeight)
{
    const TypefaceFolderWithTestFont folder;
    // getFont uses the typeface files even for English, unlike getTypefaceForFont, which gives
    // Roboto there, and it keeps the height it is given.
    DarkTheme theme (Language::English);

    const auto regular = theme.getFont (20.0f, juce::Font::plain);
    // Bold combined with italic still resolves to the bold file.
    const auto bold = theme.getFont (11.0f, juce::Font::bold | juce::Font::italic);

    EXPECT_EQ (regular.getTypefaceName(), testFontName);
    EXPECT_FLOAT_EQ (regular.getHeight(), 20.0f);
    EXPECT_EQ (bold.getTypefaceName(), testFontName);
    EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (bold.getHeight(), 11.0f);
}

TEST (BaseThemeTest, RobotoRenders)
{
    // With no typeface files, the English theme must draw from its own Roboto faces.
    const ScopedTypefaceFolder noTypefaces;
    DarkTheme theme (Language::English);

    for (const auto bold : { false, true })
    {
        const juce::Font roboto (theme.getTypefaceForFont (sansSerif (bold)));
        // More than 50 inked pixels for the word at height 20 means the face draws outlines,
        // checked in both weights.
        EXPECT_GT (inkedPixels (roboto.withHeight (20.0f)), 50) << "bold " << bold;
    }
}

// A typeface without CJK glyphs draws the same empty box for each: two CJK
// characters swapped would then draw the same picture.
TEST (BaseThemeTest, DefaultSansSerifDrawsCjkCharactersInEveryLanguage)
{
    // "Ω 日本" and "Ω 本日".
    const juce::String omegaNihon (juce::CharPointer_UTF8 ("\xce\xa9 \xe6\x97\xa5\xe6\x9c\xac"));
    const juce::String omegaHonNi (juce::CharPointer_UTF8 ("\xce\xa9 \xe6\x9c\xac\xe6\x97\xa5"));
    // The CJK system faces are required; without them the test fails instead of passing without
    // checking anything.
    ASSERT_TRUE (cjkRegularFont.existsAsFile() && cjkBoldFont.existsAsFile()) << "fonts-noto-cjk is not installed";
    ScopedTypefaceFolder folder;
    folder.add (cjkRegularFont, BaseTheme::regularTypefaceFileName);
    folder.add (cjkBoldFont, BaseTheme::boldTypefaceFileName);

    // English and German are included: every language's default must draw CJK glyphs once the
    // files are present.
    for (const auto language : { Language::English, Language::German, Language::Japanese })
    {
        for (const auto bold : { false, true })
        {
            DarkTheme theme (language);
            const auto font = juce::Font (theme.getTypefaceForFont (sansSerif (bold))).withHeight (20.0f);
            const auto inOrder = textImage (font, omegaNihon);
            const auto swapped = textImage (font, omegaHonNi);
            const auto differing = countPixels (inOrder, [&] (int x, int y) {
                return inOrder.getPixelAt (x, y) != swapped.getPixelAt (x, y);
            });
            // More than 50 differing pixels means the two swapped characters are drawn with
            // distinct glyphs.
            EXPECT_GT (differing, 50) << static_cast<int> (language) << " bold " << bold;
        }
    }
}

TEST (BaseThemeTest, AdjustBackgroundColour)
{
    struct Case
    {
        const char* what;
        bool highlighted, enabled, down;
        juce::uint32 expected;
    };

    // Colour 0x80a0c0f0 with a hover overlay of 0xff204060 set: the channels add and
    // clamp, alpha stays.
    const Case cases[] = {
        { "plain", false, true, false, 0x80a0c0f0 },
        { "highlighted", true, true, false, 0x80c0ffff },
        { "down", false, true, true, 0x80a0c0f0 },
        { "highlighted and down", true, true, true, 0x80a0c0f0 },
        { "disabled", false, false, false, 0x40a0c0f0 },
        { "disabled and highlighted", true, false, false, 0x40a0c0f0 },
    };

    const ScopedTypefaceFolder noTypefaces;
    DarkTheme withoutOverlay (Language::English);
    DarkTheme withOverlay (Language::English);
    // The hover overlay 0xff204060 is added per channel: a0 + 20 = c0, while c0 + 40 and f0 + 60
    // pass ff and clamp, giving 0x80c0ffff. Pressing cancels the hover, and disabling halves the
    // alpha from 0x80 to 0x40.
    withOverlay.setColour (colourIds::backgroundHover, juce::Colour (0xff204060));
    const juce::Colour colour (0x80a0c0f0);

    for (const auto& c : cases)
    {
        EXPECT_EQ (withOverlay.adjustBackgroundColour (colour, c.highlighted, c.enabled, c.down).getARGB(), c.expected) << c.what;
        // The dark theme sets no overlay, so hovering adds nothing.
        EXPECT_EQ (withoutOverlay.adjustBackgroundColour (colour, c.highlighted, c.enabled, c.down).getARGB(),
                   c.enabled ? colour.getARGB() : 0x40a0c0f0u)
            << c.what;
    }
}

TEST (BaseThemeTest, AdjustForegroundColour)
{
    struct Case
    {
        const char* what;
        bool highlighted, enabled, down;
        juce::uint32 base;
        juce::uint32 dark;
    };

    // Colour 0xff102030 with a half-transparent white overlay of 0x80ffffff: the
    // base rule lays it over a hovered colour; the dark theme only halves disabled
    // alpha.
    const Case cases[] = {
        { "plain", false, true, false, 0xff102030, 0xff102030 },
        { "highlighted", true, true, false, 0xff889098, 0xff102030 },
        { "down", false, true, true, 0xff102030, 0xff102030 },
        { "highlighted and down", true, true, true, 0xff102030, 0xff102030 },
        { "disabled", false, false, false, 0x80102030, 0x80102030 },
        { "disabled and highlighted", true, false, false, 0x80102030, 0x80102030 },
    };

    const ScopedTypefaceFolder noTypefaces;
    DarkTheme theme (Language::English);
    // Half-transparent white laid over 0xff102030 moves each channel about halfway to ff: 10
    // becomes 88, 20 becomes 90 and 30 becomes 98. Disabling drops alpha from ff to 80 under both
    // rules.
    theme.setColour (colourIds::foregroundHover, juce::Colour (0x80ffffff));
    const juce::Colour colour (0xff102030);

    for (const auto& c : cases)
    {
        // The qualified call runs the base rule even though DarkTheme overrides it.
        EXPECT_EQ (theme.BaseTheme::adjustForegroundColour (colour, c.highlighted, c.enabled, c.down).getARGB(), c.base) << c.what;
        EXPECT_EQ (theme.adjustForegroundColour (colour, c.highlighted, c.enabled, c.down).getARGB(), c.dark) << c.what;
    }
}

TEST (BaseThemeTest, ColoursNoThemeSetsReadAsOpaqueBlack)
{
    const ScopedTypefaceFolder noTypefaces;
    DarkTheme theme (Language::English);
    juce::Component component;
    component.setLookAndFeel (&theme);

    // backgroundHover is a colour DarkTheme leaves unset, so it reads as opaque black rather than
    // transparent.
    EXPECT_EQ (theme.getThemeColour (colourIds::backgroundHover).getARGB(), 0xff000000u);
    EXPECT_EQ (rimo::gui::findColourOrBlack (component, 0x2001ff0).getARGB(), 0xff000000u);
    // A colour the theme does set comes through the component's look.
    EXPECT_EQ (rimo::gui::findColourOrBlack (component, colourIds::accent).getARGB(), 0xffeeac18u);

    component.setColour (colourIds::accent, juce::Colour (0xff123456));
    // A colour set on the component itself wins over the theme's.
    EXPECT_EQ (rimo::gui::findColourOrBlack (component, colourIds::accent).getARGB(), 0xff123456u);
    // The look is detached before the theme goes out of scope.
    component.setLookAndFeel (nullptr);
}

TEST (BaseThemeTest, AMenuGivesTheFocusBackToItsOpenerWhenItsWindowTookIt)
{
    struct Case
    {
        const char* what;
        bool otherTakesTheFocus;
    };
    const Case cases[] = {
        { "the menu's window took the focus", false },
        { "then another component took it", true },
    };

    const ScopedTypefaceFolder noTypefaces;
    DarkTheme theme (Language::English);
    juce::Component window;
    juce::TextButton opener ("opener");
    juce::TextButton other ("other");
    window.setBounds (100, 100, 300, 200);
    opener.setBounds (10, 10, 80, 24);
    other.setBounds (10, 50, 80, 24);
    window.addAndMakeVisible (opener);
    window.addAndMakeVisible (other);
    // A real desktop window is needed so the buttons can hold keyboard focus and the window's peer
    // can lose it.
    window.addToDesktop (0);
    window.setVisible (true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        opener.grabKeyboardFocus();
        ASSERT_TRUE (opener.hasKeyboardFocus (false));

        juce::PopupMenu menu;
        menu.setLookAndFeel (&theme);
        menu.addItem (1, "One");
        bool ended = false;
        // The menu opens asynchronously, and ended is set once its callback has run.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&opener), [&ended] (int) { ended = true; });

        // What a click into the menu does on X11: its window takes the focus of the opener's.
        window.getPeer()->handleFocusLoss();
        // Nothing in the window has focus now, as after a real click into the menu.
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

        if (c.otherTakesTheFocus)
            other.grabKeyboardFocus();

        juce::PopupMenu::dismissAllActiveMenus();
        // Dismissal arrives through the message loop, so the loop runs until the callback sets
        // ended.
        ASSERT_TRUE (rimo::test::runMessageLoopUntil ([&ended] { return ended; }));

        // Focus returns to the opener only when nothing else took it in the meantime; a component
        // that grabbed focus keeps it.
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), c.otherTakesTheFocus ? &other : &opener);
    }
}
