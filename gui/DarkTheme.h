#pragma once

#include "gui/BaseTheme.h"

namespace rimo::gui
{

/** The product's theme: dark grey surfaces with vertical shading, light grey text
    and an amber accent. Draws the standard controls it overrides itself and leaves
    the rest to juce::LookAndFeel_V3 with its colour table. Message thread only. */
class DarkTheme : public BaseTheme
{
public:
    /** Sets the palette and the colour table; reads the typeface files (allocates;
        reads the file system). */
    explicit DarkTheme (localization::Language uiLanguage);

    // Theme operations
    void drawBackground (juce::Graphics& g, int width, int height) override;
    void drawHeader (juce::Graphics& g, int width, int height, int nameAreaWidth,
                     const juce::String& productName, const juce::String& trackName,
                     juce::Colour trackColour) override;
    int getMargin() const override;
    juce::Colour getShadowColour() const override;
    float getHeaderNameWidth (const juce::String& productName, const juce::String& trackName) const override;
    float getFontScale() const override;
    float getLineWidth() const override;
    void getFadedColours (juce::Colour colour, juce::Colour& half, juce::Colour& fifth) const override;
    /** Half alpha when disabled; hover and press leave the colour alone. */
    juce::Colour adjustForegroundColour (juce::Colour colour, bool highlighted, bool enabled, bool down) const override;

    /** The font size of body text: 14 x the font scale. */
    float getBaseFontSize() const noexcept { return baseFontSize; }
    /** The product-name font of the header strip. */
    const juce::Font& getHeaderFont() const noexcept { return headerFont; }

protected:
    /** For a theme that sets its own colours: the fonts only, the header font
        headerFontHeight x the font scale high. */
    DarkTheme (localization::Language uiLanguage, float headerFontHeight);

    /** Palette colour 0x2001000 + index of this theme's own table. */
    juce::Colour palette (int index) const noexcept;

private:
    void setColours();

    float fontScale = 1.0f;
    float baseFontSize = 14.0f;
    juce::Font headerFont;
};

} // namespace rimo::gui
