/*
 * Builds the about dialog's labels and OK button once, places them from the component's size, and
 * paints the theme background with the logo over it. The logo drawable is the one piece of state
 * that paint and updateLogo share. The constructor and lookAndFeelChanged both rebuild the logo,
 * so it keeps the colour of the current look-and-feel. The OK button only hides the parent
 * component; nothing is deleted.
 */
#include "gui/editorbase/AboutDialog.h"

#include "gui/themes/BaseTheme.h"
#include "gui/themes/ColourIds.h"
#include "gui/themes/Icons.h"
#include "platform/MakerName.h"

namespace rimo::gui
{

namespace
{
    constexpr const char* versionText = BRINK_VERSION_TEXT;
    constexpr int border = 16;
    constexpr int logoWidth = 46;
    constexpr int logoHeight = 40;
    constexpr int productHeight = 40;
    constexpr int rowHeight = 24;
    constexpr int okButtonWidth = 94;
} // namespace

AboutDialog::AboutDialog()
{
    // The logo is made here so that paint has one before any look-and-feel change arrives.
    updateLogo();
    productLabel.setFont (juce::Font (40.0f));
    versionLabel.setText (juce::translate ("Version") + " " + versionText, juce::dontSendNotification);
    copyrightLabel.setText (getCopyrightNotice(), juce::dontSendNotification);
    copyrightLabel.setFont (juce::Font (14.0f));
    okButton.setButtonText (juce::translate ("OK"));
    okButton.addListener (this);

    for (auto* child : std::initializer_list<juce::Component*> { &productLabel, &versionLabel, &copyrightLabel, &okButton })
        addAndMakeVisible (child);

    // The first setSize calls resized, which places the four children added above.
    setSize (defaultWidth, defaultHeight);
}

AboutDialog::~AboutDialog()
{
    okButton.removeListener (this);
}

void AboutDialog::setProductName (const juce::String& text)
{
    productLabel.setText (text, juce::dontSendNotification);
}

void AboutDialog::paint (juce::Graphics& g)
{
    // With a look-and-feel that is not a BaseTheme, no background is painted.
    if (auto* theme = dynamic_cast<BaseTheme*> (&getLookAndFeel()))
        theme->drawBackground (g, getWidth(), getHeight());

    // onlyReduceInSize shrinks the logo to fit the fixed logo area but never enlarges it, and the
    // logo is centred both ways.
    if (logo != nullptr)
        logo->drawWithin (g, getLogoArea(),
                          juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
}

void AboutDialog::resized()
{
    const auto contentWidth = std::max (getWidth() - 2 * border, 0);
    const auto contentHeight = std::max (getHeight() - 2 * border, 0);

    // The top-left corner stays free for the logo.
    const auto logoSpaceX = std::min (contentWidth, logoWidth);
    const auto logoSpaceY = std::min (contentHeight, logoHeight);
    const auto x = border + logoSpaceX;
    const auto width = contentWidth - logoSpaceX;
    const auto y = border + logoSpaceY;
    const auto height = contentHeight - logoSpaceY;

    const auto productRowHeight = std::min (height, productHeight);
    productLabel.setBounds (x, y, width, productRowHeight);
    versionLabel.setBounds (x, y + productRowHeight, width, std::min (rowHeight, height - productRowHeight));

    // The bottom row spans the full content width, under the logo column too.
    const auto bottomRowHeight = std::min (height, rowHeight);
    const auto bottomRowY = y + height - bottomRowHeight;
    const auto buttonWidth = std::min (contentWidth, okButtonWidth);
    okButton.setBounds (border + contentWidth - buttonWidth, bottomRowY, buttonWidth, bottomRowHeight);
    copyrightLabel.setBounds (border, bottomRowY, contentWidth - buttonWidth, bottomRowHeight);
}

void AboutDialog::lookAndFeelChanged()
{
    updateLogo();
}

void AboutDialog::buttonClicked (juce::Button* button)
{
    // If a FocusReturn watches that window, this hiding is what sends the focus back.
    if (button == &okButton)
        if (auto* window = getParentComponent())
            window->setVisible (false);
}

void AboutDialog::updateLogo()
{
    logo = createIcon (Icon::LogoWithName, findColourOrBlack (*this, colourIds::text));
    repaint();
}

juce::String AboutDialog::getCopyrightNotice()
{
    // __DATE__ has the form "Mmm dd yyyy", so its last four characters are the build year.
    const juce::String buildDate (__DATE__);
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + buildDate.getLastCharacters (4) + " " + platform::makerName + ". "
           + juce::translate ("All rights reserved.");
}

} // namespace rimo::gui
