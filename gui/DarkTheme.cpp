/*
 * Implements the dark theme. The constructors derive a font scale from the UI language and build
 * the body font size and header font from it. The public constructor then fills the colour table,
 * setting base entries first because palette(index) reads them back to derive the control colours.
 * The drawing methods paint a shaded background and a header strip with the product name, an
 * optional track name and a track mark.
 */
#include "gui/DarkTheme.h"

#include "gui/ColourIds.h"

#include <algorithm>

namespace rimo::gui
{
namespace
{
    // Distance in pixels from the track mark's centre to each vertex; the mark's centre also sits
    // this far right of headerNameLeft.
    constexpr float trackMarkRadius = 6.0f;
    constexpr float headerNameLeft = 48.0f;
    // Track-name text colour, and the track mark's colour when the given track colour is fully
    // transparent.
    const juce::Colour trackNameColour (0xffffde6f);

    float fontScaleFor (localization::Language language)
    {
        // CJK scripts get text 20 percent larger, so body text becomes 14 x 1.2 = 16.8 px.
        return localization::isCjkLanguage (language) ? 1.2f : 1.0f;
    }

    /** The track mark: a triangle pointing right, centred at centre. */
    juce::Path trackMark (juce::Point<float> centre)
    {
        juce::Path mark;
        // Angles run clockwise from 12 o'clock, so 90 degrees is the right-hand tip; with radius 6
        // the vertices are at (cx+6, cy) and (cx−3, cy±5.2).
        mark.addTriangle (centre.getPointOnCircumference (trackMarkRadius, juce::degreesToRadians (90.0f)),
                          centre.getPointOnCircumference (trackMarkRadius, juce::degreesToRadians (210.0f)),
                          centre.getPointOnCircumference (trackMarkRadius, juce::degreesToRadians (330.0f)));
        return mark;
    }
}

// Header font 21 px before scaling (25.2 px for CJK); a subclass using the protected constructor
// skips setColours and sets its own table.
DarkTheme::DarkTheme (localization::Language uiLanguage)
    : DarkTheme (uiLanguage, 21.0f)
{
    setColours();
}

// fontScale must be initialised first, as the next two members read it; that holds only because
// the header declares it before them.
DarkTheme::DarkTheme (localization::Language uiLanguage, float headerFontHeight)
    : BaseTheme (uiLanguage),
      fontScale (fontScaleFor (uiLanguage)),
      baseFontSize (14.0f * fontScale),
      headerFont (headerFontHeight * fontScale)
{
}

juce::Colour DarkTheme::palette (int index) const noexcept
{
    // Offset from colourIds::text, so palette(0) is the text colour; the entry must be set before
    // it is read.
    return getThemeColour (colourIds::text + index);
}

void DarkTheme::setColours()
{
    using namespace colourIds;
    const juce::Colour white = juce::Colours::white;
    const juce::Colour transparent (0x00000000);

    setColour (text, juce::Colour (0xffc3c6cc));
    setColour (contrast, juce::Colour (0xff000000));
    setColour (accent, juce::Colour (0xffeeac18));
    setColour (background, juce::Colour (0xff454954));
    setColour (darkFill, juce::Colour (0xff16161c));
    setColour (meterHigh, juce::Colour (0xffcd5c5c));
    setColour (meterMiddle, juce::Colour (0xffffde6f));
    setColour (meterLow, juce::Colour (0xff40d040));

    // Read once: changing these entries later does not update the colours derived from them here.
    const auto p0 = palette (0), p2 = palette (2), p3 = palette (3), p4 = palette (4);

    setColour (axisTick, p0);
    setColour (axisLabel, p0);
    setColour (graphBackground, juce::Colour (0xff232429));
    setColour (graphOutline, white.withBrightness (0.3f));
    setColour (graphGrid, white.withBrightness (0.3f));
    setColour (graphText, white);
    setColour (curveEditorBackground, juce::Colour (0xff232429));
    setColour (curveEditorOutline, juce::Colour (0xff4c4c4c));
    setColour (curveEditorGrid, juce::Colour (0xff4c4c4c));
    setColour (curveEditorHandleLabel, white);
    setColour (selectionText, white);
    // Alpha 38 of 255, about 15 percent, keeps the selection tint faint.
    setColour (selectionFill, p2.withAlpha (static_cast<juce::uint8> (38)));
    setColour (secondaryText, p0);
    setColour (raisedBackground, p3.brighter (0.1f));
    setColour (levelMeterBackground, p4);
    setColour (levelMeterTrack, p4.withAlpha (1.0f).brighter (0.2f));
    setColour (levelMeterMiddle, palette (7));
    setColour (levelMeterHigh, palette (8));
    setColour (levelMeterLow, palette (9));

    setColour (juce::Label::textColourId, white);
    setColour (juce::Label::backgroundWhenEditingColourId, p0);
    setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    setColour (juce::Slider::thumbColourId, p0);
    setColour (juce::Slider::rotarySliderFillColourId, p2);
    setColour (juce::Slider::textBoxBackgroundColourId, p0);
    setColour (juce::Slider::textBoxHighlightColourId, p2);
    setColour (juce::Slider::textBoxOutlineColourId, p0.withMultipliedAlpha (0.2f));
    setColour (juce::TextButton::buttonColourId, p0);
    setColour (juce::TextButton::buttonOnColourId, p2);
    setColour (juce::DrawableButton::textColourId, white);
    setColour (juce::DrawableButton::backgroundColourId, transparent);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x1affffff));
    setColour (juce::DrawableButton::textColourOnId, white);
    setColour (juce::TextEditor::backgroundColourId, p0);
    setColour (juce::TextEditor::highlightColourId, p2);
    setColour (juce::TextEditor::focusedOutlineColourId, p2);
    setColour (juce::ComboBox::backgroundColourId, p0);
    setColour (juce::ComboBox::buttonColourId, p2);
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff16161c));
    setColour (juce::ListBox::textColourId, white);
    setColour (juce::ToggleButton::textColourId, white);
    setColour (juce::GroupComponent::outlineColourId, juce::Colour (0x10ffffff));
    setColour (juce::GroupComponent::textColourId, white);
    setColour (juce::PopupMenu::textColourId, white);
    setColour (juce::PopupMenu::headerTextColourId, white);
    setColour (juce::PopupMenu::backgroundColourId, p3.darker (0.4f));
    setColour (juce::PopupMenu::highlightedTextColourId, white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p2);
    setColour (juce::Toolbar::backgroundColourId, p0);
    // Hover shows p2 at alpha 153 of 255 (60 percent); a press shows it at its own alpha.
    setColour (juce::Toolbar::buttonMouseOverBackgroundColourId, p2.withAlpha (static_cast<juce::uint8> (153)));
    setColour (juce::Toolbar::buttonMouseDownBackgroundColourId, p2);
    setColour (juce::AlertWindow::backgroundColourId, p3);
    setColour (juce::AlertWindow::textColourId, white);
    setColour (juce::ResizableWindow::backgroundColourId, p3.darker (0.1f));
    setColour (juce::DocumentWindow::textColourId, white);
    setColour (juce::ProgressBar::backgroundColourId, p3);
    setColour (juce::ProgressBar::foregroundColourId, p2);
    setColour (juce::TreeView::backgroundColourId, p4);
    setColour (juce::TreeView::linesColourId, p0);
    setColour (juce::TreeView::dragAndDropIndicatorColourId, p2);
    setColour (juce::TreeView::selectedItemBackgroundColourId, p2);
    setColour (juce::TabbedButtonBar::tabOutlineColourId, p3.withMultipliedBrightness (0.8f));
    setColour (juce::TabbedButtonBar::tabTextColourId, white);
    setColour (juce::TabbedButtonBar::frontOutlineColourId, p2);
    setColour (juce::TabbedButtonBar::frontTextColourId, p2);
    setColour (juce::PropertyComponent::backgroundColourId, p3);
    setColour (juce::PropertyComponent::labelTextColourId, white);
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x26ffffff));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffc3c6cc));
}

void DarkTheme::drawBackground (juce::Graphics& g, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;

    const auto p3 = palette (3);
    // The gradient starts at mid-height, so the top half is flat at 75 percent of p3's brightness;
    // for height 200 the shading to 50 percent runs from y 100 to 200.
    g.setGradientFill (juce::ColourGradient::vertical (p3.withMultipliedBrightness (0.75f), static_cast<float> (height) * 0.5f,
                                                       p3.withMultipliedBrightness (0.5f), static_cast<float> (height)));
    g.fillRect (0, 0, width, height);
}

void DarkTheme::drawHeader (juce::Graphics& g, int width, int height, int nameAreaWidth,
                            const juce::String& productName, const juce::String& trackName, juce::Colour trackColour)
{
    if (width <= 0 || height <= 0)
        return;

    const auto p3 = palette (3);
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    const auto left = static_cast<int> (headerNameLeft);

    // The strip stops one row short, leaving the bottom row for the divider drawn at the end.
    g.setGradientFill (juce::ColourGradient::vertical (p3, 0.0f, p3.withMultipliedBrightness (0.6f), h));
    g.fillRect (0, 0, width, height - 1);

    // The 6 px shadow lies below the given area, from y = height down, and shows only where the
    // Graphics clip reaches past the header.
    g.setGradientFill (juce::ColourGradient::vertical (getShadowColour(), h, juce::Colour (0x00000000), h + 6.0f));
    g.fillRect (0.0f, h, w, 6.0f);

    g.setColour (juce::Colours::white);
    g.setFont (headerFont);

    // With a track name, the product name goes top-left and the track name bottom-left in the same
    // box, after room for the mark.
    if (trackName.isNotEmpty())
    {
        // Example: nameAreaWidth 248 gives nameWidth 200 and markWidth 16, so the track name
        // starts at x 64, 184 px wide; below 64 markWidth equals nameWidth.
        const auto nameWidth = nameAreaWidth - left;
        const auto markWidth = std::min (nameWidth, 16);
        g.drawFittedText (productName, left, 2, nameWidth, height - 6, juce::Justification::topLeft, 1);

        g.setColour (trackNameColour);
        g.setFont (juce::Font (17.0f * fontScale));
        g.drawFittedText (trackName, left + markWidth, 2, nameWidth - markWidth, height - 6, juce::Justification::bottomLeft, 1);

        g.setColour (trackColour.getAlpha() != 0 ? trackColour : trackNameColour);
        // Centre at (54, height − 12): with height 40 the mark spans x 51 to 60 around y 28.
        g.fillPath (trackMark ({ headerNameLeft + trackMarkRadius, h - 12.0f }));
    }
    else
    {
        g.drawFittedText (productName, left, 0, width - left, height - 1, juce::Justification::centredLeft, 1);
    }

    // One-pixel divider on the last row, a little darker than the strip's top colour p3.
    g.setColour (p3.withMultipliedBrightness (0.9f));
    g.fillRect (0, height - 1, width, 1);
}

int DarkTheme::getMargin() const
{
    return 8;
}

juce::Colour DarkTheme::getShadowColour() const
{
    // Black at alpha 0x32 (50 of 255), about 20 percent; also the top colour of the header shadow.
    return juce::Colour (0x32000000);
}

float DarkTheme::getHeaderNameWidth (const juce::String& productName, const juce::String& trackName) const
{
    // Example: a track name 260 px wide counts as 200, so a 150 px product name gives 200; a 230
    // px product name gives 230.
    const auto trackWidth = juce::Font (17.0f * fontScale).getStringWidthFloat (trackName);
    return std::max (std::min (trackWidth, 200.0f), headerFont.getStringWidthFloat (productName));
}

float DarkTheme::getFontScale() const
{
    return fontScale;
}

float DarkTheme::getLineWidth() const
{
    return 1.5f;
}

void DarkTheme::getFadedColours (juce::Colour colour, juce::Colour& half, juce::Colour& fifth) const
{
    // Both scale the colour's own alpha, so a colour already at half alpha yields a quarter and a
    // tenth.
    half = colour.withMultipliedAlpha (0.5f);
    fifth = colour.withMultipliedAlpha (0.2f);
}

juce::Colour DarkTheme::adjustForegroundColour (juce::Colour colour, bool, bool enabled, bool) const
{
    return colour.withMultipliedAlpha (enabled ? 1.0f : 0.5f);
}

} // namespace rimo::gui
