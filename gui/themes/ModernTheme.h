#pragma once

#include "gui/themes/DarkTheme.h"

namespace rimo::gui
{

/** The sibling product's theme: near-black and flat, rounded controls, soft drop
    shadows, hover and disabled states computed by the theme base. Shares the dark
    theme's drawing where it does not say otherwise. A button shows its focus ring
    only when it gained the focus other than by a click: the theme watches focus
    changes and mouse presses on the desktop and keeps the cause on each component.
    Message thread only. */
class ModernTheme : public DarkTheme,
                    private juce::FocusChangeListener,
                    private juce::MouseListener
{
public:
    /** Sets the palette and the colour table and starts watching the desktop's focus
        changes and presses; reads the typeface files (allocates; reads the file
        system). */
    explicit ModernTheme (localization::Language uiLanguage);
    ~ModernTheme() override;

    /** True when component holds the keyboard focus it gained by the keyboard (Tab)
        rather than by a press. */
    static bool hasKeyboardFocusFromKeys (const juce::Component& component);

    void drawBackground (juce::Graphics& g, int width, int height) override;
    void drawHeader (juce::Graphics& g, int width, int height, int nameAreaWidth,
                     const juce::String& productName, const juce::String& trackName,
                     juce::Colour trackColour) override;
    int getMargin() const override;
    /** The theme base's rule: hovered colours are overlaid with the palette's
        foregroundHover. */
    juce::Colour adjustForegroundColour (juce::Colour colour, bool highlighted, bool enabled, bool down) const override;

    void drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& scrollBar, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool highlighted, bool down) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                     juce::Slider& slider) override;
    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

protected:
    juce::Colour powerIconColour (juce::ToggleButton& button, bool highlighted, bool down) const override;
    juce::Colour tickBoxColour (juce::Component& component, bool isEnabled, bool highlighted, bool down) const override;

private:
    void setColours();
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** Colour adjusted for component's hover and enabled state, not pressed. */
    juce::Colour adjustedBackground (juce::Colour colour, juce::Component& component) const;
    juce::Colour adjustedForeground (juce::Colour colour, juce::Component& component) const;

    juce::Component::SafePointer<juce::Component> lastPressed;
};

} // namespace rimo::gui
