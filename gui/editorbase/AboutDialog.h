#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace rimo::gui
{

/** The content of the about window: the maker's logo (in the theme's text
    colour), the product name, the
    version, the copyright notice and an "OK" button that hides the window holding
    the dialog. 440 x 240 at construction. Message thread only; construction
    allocates. */
class AboutDialog : public juce::Component, public juce::Button::Listener
{
public:
    /** The width and height the dialog starts with. */
    static constexpr int defaultWidth = 440;
    static constexpr int defaultHeight = 240;

    AboutDialog();
    ~AboutDialog() override;

    /** Shows text as the product name; sends nothing. */
    void setProductName (const juce::String& text);

    /** The theme's background, then the logo. */
    void paint (juce::Graphics& g) override;

    /** Places the labels and the button; never gives a child a negative size. */
    void resized() override;

    /** Draws the logo again in the new theme's text colour. */
    void lookAndFeelChanged() override;

    /** "OK" hides the parent (the window), which closes it. */
    void buttonClicked (juce::Button* button) override;

    /** Where the logo is drawn. */
    static juce::Rectangle<float> getLogoArea() noexcept { return { 22.0f, 26.0f, 240.0f, 40.0f }; }

private:
    static juce::String getCopyrightNotice();
    void updateLogo();

    juce::Label productLabel { "rimoLabel" };
    juce::Label versionLabel { "versionLabel" };
    juce::Label copyrightLabel { "copyrightLabel" };
    juce::TextButton okButton { "okButton" };
    std::unique_ptr<juce::Drawable> logo;

    JUCE_DECLARE_NON_COPYABLE (AboutDialog)
};

} // namespace rimo::gui
