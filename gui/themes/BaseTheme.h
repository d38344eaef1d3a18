#pragma once

#include "framework/values/Localization.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rimo::gui
{

/** The look of every component of the editor toolkit: juce::LookAndFeel_V3 plus a
    palette (gui/themes/ColourIds.h), the theme typefaces, a font scale for Chinese and
    Japanese, and the theme operations the toolkit's components call after checking
    that their look-and-feel is a BaseTheme. Abstract: DarkTheme and ModernTheme are
    the concrete themes. One instance per process, made by the host bridge and
    installed as the desktop's default look.

    Typefaces: "NotoSansUniversal-Regular.ttf" and "NotoSansUniversal-Bold.ttf" are
    read from the typeface folder (platform/TypefaceFiles.h) by the first theme
    that finds them, once per process;
    they carry getFont and, for Chinese and Japanese, the default sans-serif font.
    Every other language draws the default sans-serif font in the compiled-in Roboto,
    and its Chinese, Japanese and Korean characters in the typeface files
    (CjkFallbackTypeface), which Roboto has no glyphs for.
    A missing or unreadable file falls back silently to the framework's typeface.

    Every operation: message thread only. Drawing with a zero or negative size draws
    nothing. */
class BaseTheme : public juce::LookAndFeel_V3
{
public:
    /** The typeface files, looked up in the typeface folder. */
    static constexpr const char* regularTypefaceFileName = "NotoSansUniversal-Regular.ttf";
    static constexpr const char* boldTypefaceFileName = "NotoSansUniversal-Bold.ttf";

    /** A theme for uiLanguage, which decides the font scale and the typeface rule
        for the theme's life. Reads both typeface files unless an earlier theme did
        (allocates; reads the file system). */
    explicit BaseTheme (localization::Language uiLanguage);
    ~BaseTheme() override;

    /** The UI language given at construction. */
    localization::Language getLanguage() const noexcept { return language; }

    /** A font on the bold theme typeface when bit 0 of styleFlags
        (juce::Font::bold) is set, else on the regular one, height in pixels.
        Allocates. */
    virtual juce::Font getFont (float height, int styleFlags) const;

    /** Fills an editor's or panel's background of width x height pixels. */
    virtual void drawBackground (juce::Graphics& g, int width, int height) = 0;

    /** Draws the header strip: the product name in the left nameAreaWidth pixels and,
        when trackName is not empty, the host's track name marked in trackColour
        (its default colour when trackColour is transparent). */
    virtual void drawHeader (juce::Graphics& g, int width, int height, int nameAreaWidth,
                             const juce::String& productName, const juce::String& trackName,
                             juce::Colour trackColour) = 0;

    /** The margin around and between an editor's parts, in pixels. */
    virtual int getMargin() const = 0;

    /** The colour of drop shadows under raised parts. */
    virtual juce::Colour getShadowColour() const;

    /** The width the header needs for its names, in pixels. Allocates. */
    virtual float getHeaderNameWidth (const juce::String& productName, const juce::String& trackName) const = 0;

    /** The factor applied to every font height: above 1 for Chinese and Japanese. */
    virtual float getFontScale() const;

    /** The thickness of the theme's lines and curves, in pixels. */
    virtual float getLineWidth() const = 0;

    /** colour at half and at a fifth of its alpha. */
    virtual void getFadedColours (juce::Colour colour, juce::Colour& half, juce::Colour& fifth) const = 0;

    /** A control's background colour in a state: half alpha when disabled, the
        palette's backgroundHover added when hovered and not pressed, else colour. */
    virtual juce::Colour adjustBackgroundColour (juce::Colour colour, bool highlighted, bool enabled, bool down) const;

    /** A control's foreground colour in a state: half alpha when disabled, the
        palette's foregroundHover laid over it when hovered and not pressed, else
        colour. */
    virtual juce::Colour adjustForegroundColour (juce::Colour colour, bool highlighted, bool enabled, bool down) const;

    /** The typeface of font: fonts named other than the default sans-serif follow the
        framework's rule; for Chinese and Japanese the typeface files (bold by the
        font's style), else Roboto Regular or Bold with the typeface files for CJK
        characters. Typefaces are made once and shared. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** A colour of this theme's own table; opaque black when the theme does not set
        colourId. Does not allocate. */
    juce::Colour getThemeColour (int colourId) const noexcept;

    /** The framework's choice; notes the menu's target for the menu window,
        which the framework prepares next. Allocates. */
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override;

    /** The menu window gives the keyboard focus back as it goes (FocusReturn), and
        is noted as opened from its target (WindowOpener). Allocates. */
    void preparePopupMenuWindow (juce::Component& window) override;

    /** The framework's message box, which gives the keyboard focus back as it goes
        (FocusReturn), to its associated component when nothing had the focus, and
        is noted as opened from that component (WindowOpener). Allocates. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

private:
    localization::Language language;
    juce::Typeface::Ptr regularFileTypeface;
    juce::Typeface::Ptr boldFileTypeface;
    juce::Typeface::Ptr robotoRegular;
    juce::Typeface::Ptr robotoBold;
    juce::Font regularFont;
    juce::Font boldFont;
    // From the menu options to the menu window the framework builds with them.
    juce::Component::SafePointer<juce::Component> menuTarget;

    JUCE_DECLARE_NON_COPYABLE (BaseTheme)
};

/** component's colour for colourId: its own when set, else its look-and-feel's;
    opaque black when neither holds it (where findColour would assert). Message
    thread; does not allocate. */
juce::Colour findColourOrBlack (const juce::Component& component, int colourId) noexcept;

} // namespace rimo::gui
