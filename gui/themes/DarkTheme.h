#pragma once

#include "gui/themes/BaseTheme.h"

namespace rimo::gui
{

/** The product's theme: dark grey surfaces with vertical shading, light grey text
    and an amber accent. Draws the standard controls it overrides itself and leaves
    the rest to juce::LookAndFeel_V3 with its colour table. Message thread only;
    drawing builds its paths and icons on every call. */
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

    // Scroll bars: shaded buttons with carets, a flat track and an inset thumb.
    bool areScrollbarButtonsVisible() override;
    void drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& scrollBar, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool highlighted, bool down) override;
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;

    // Buttons: shaded rounded backgrounds, tick boxes, the power icon for toggles
    // without text.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool highlighted, bool down) override;

    // Menus: flat backgrounds; shortcut texts with the space key translated.
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar, juce::MenuBarComponent& menuBar) override;
    int getDefaultMenuBarHeight() override;
    juce::Font getMenuBarFont (juce::MenuBarComponent& menuBar, int itemIndex, const juce::String& itemText) override;

    // Combo boxes and labels.
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;

    // Sliders: a sunken groove with a value fill and a rounded thumb; rotary knobs
    // with a value ring.
    void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                     juce::Slider& slider) override;
    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // Windows, groups, tables, toolbars and progress bars.
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                    const juce::Justification& position, juce::GroupComponent& group) override;
    void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;
    void paintToolbarBackground (juce::Graphics& g, int width, int height, juce::Toolbar& toolbar) override;
    void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                          const juce::String& textToShow) override;

    // File lists.
    /** A row of a file list: the selected row filled with the list's highlight
        colour; icon, name, size and date in its text colour (highlighted text on
        the selected row), so every column reads on the theme's dark lists. */
    void drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent& list) override;

protected:
    /** For a theme that sets its own colours: the fonts only, the header font
        headerFontHeight x the font scale high. */
    DarkTheme (localization::Language uiLanguage, float headerFontHeight);

    /** Palette colour 0x2001000 + index of this theme's own table. */
    juce::Colour palette (int index) const noexcept;

    /** The colours both themes derive the same way from their own palette. */
    void setSharedColours();

    /** The file chooser's colours, taken from the combo box, text editor, list
        and alert colours already set, with the accent as the selection. */
    void setFileBrowserColours();

    /** The colour of a toggle's power icon (toggles without text). */
    virtual juce::Colour powerIconColour (juce::ToggleButton& button, bool highlighted, bool down) const;

    /** The colour of a tick box's outline when focused and of its tick. */
    virtual juce::Colour tickBoxColour (juce::Component& component, bool isEnabled, bool highlighted, bool down) const;

    /** The scroll bar button's caret for buttonDirection (0 up, 1 right, 2 down,
        3 left) in colour, fitted into the button less a quarter of its height. */
    void drawScrollbarCaret (juce::Graphics& g, int width, int height, int buttonDirection, juce::Colour colour) const;

    /** A combo box's outline: two pixels in its button colour when enabled and
        focused, else one in its outline colour. */
    void drawComboBoxOutline (juce::Graphics& g, int width, int height, juce::ComboBox& box) const;

    /** The two arrows of a combo box in its button area. */
    void drawComboBoxArrows (juce::Graphics& g, juce::Rectangle<float> button, juce::ComboBox& box) const;

    /** A label's text as the framework draws it, never squeezed; nothing while it
        is edited. */
    void drawLabelText (juce::Graphics& g, juce::Label& label);

    /** The radius of a rotary slider's ring in a width x height area; nothing is
        drawn below 1. */
    static int rotaryRadius (int width, int height) noexcept;

private:
    void setColours();
    void drawToggleText (juce::Graphics& g, juce::ToggleButton& button) const;

    /** The size of a toggle's font and of its tick box. */
    struct ToggleMetrics
    {
        float fontSize;
        float tickWidth;
    };

    ToggleMetrics toggleMetrics (const juce::ToggleButton& button) const noexcept;

    float fontScale = 1.0f;
    float baseFontSize = 14.0f;
    juce::Font headerFont;
};

} // namespace rimo::gui
