#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace rimo::gui
{

/** The toolkit's button: a text button that draws a vector icon, optionally its
    text and optionally a dropdown caret, on its look-and-feel's button background.
    Colours come from the button's TextButton colour ids; with a BaseTheme the "off"
    colour is adjusted for hover, press and disabled state. A press on the caret (the
    right height / 2 pixels) goes to the dropdown listener instead of clicking.
    Message thread only. */
class IconButton : public juce::TextButton
{
public:
    /** Style flags (setStyleFlags). An icon, when set, is drawn whatever the flags. */
    static constexpr int iconStyle = 1;
    static constexpr int textStyle = 2;
    static constexpr int noBackgroundStyle = 4;
    static constexpr int dropdownStyle = 8;

    /** An icon-only button; its font is 15 pixels x the font scale of the
        look-and-feel in effect now. Allocates. */
    IconButton (const juce::String& buttonName, const juce::String& tooltip);
    ~IconButton() override;

    /** Replaces (and deletes) the icon; null removes it. Repaints. */
    void setIcon (std::unique_ptr<juce::Drawable> newIcon);

    /** The margin on every side, as a fraction of the button's height (0.25 at
        first). Repaints. */
    void setIconInset (float fraction);

    /** A combination of the style flags above (iconStyle at first). Does not
        repaint. */
    void setStyleFlags (int newFlags) noexcept;

    /** The style flags in force. */
    int getStyleFlags() const noexcept { return styleFlags; }

    /** Who hears a press on the caret; not owned, null for none (at first). With
        none, the whole button clicks. */
    void setDropdownListener (juce::Button::Listener* listener) noexcept;

    /** The width the icon takes fitted into area keeping its aspect ratio; 0
        without an icon. Does not allocate. */
    float getIconSize (juce::Rectangle<float> area) const;

    /** The button's text font. */
    const juce::Font& getFont() const noexcept { return font; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    bool isInCaretArea (int x) const noexcept;
    bool hasStyle (int flag) const noexcept { return (styleFlags & flag) != 0; }
    juce::Colour foregroundColour (bool highlighted, bool down) const;
    void drawIcon (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour) const;
    void drawCaret (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour) const;

    juce::Font font;
    float iconInset = 0.25f;
    std::unique_ptr<juce::Drawable> icon;
    int styleFlags = iconStyle;
    std::unique_ptr<juce::Drawable> caret;
    juce::Button::Listener* dropdownListener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

/** A new IconButton named name with an empty tooltip. Message thread; allocates. */
std::unique_ptr<IconButton> makeIconButton (const juce::String& name);

} // namespace rimo::gui
