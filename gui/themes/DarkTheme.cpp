/*
 * Sets up a dark palette and the framework's colour ids derived from it, then overrides the
 * framework's drawing for buttons, toggles, sliders, scroll bars, menus, combo boxes, labels,
 * windows, groups, table headers, toolbars, progress bars and file lists. Colours are set once, in
 * the one-argument constructor. The palette entries come first, then the ids derived from them
 * through palette(), which reads back the theme's own table, and finally the file-browser ids
 * copied from those. Font sizes follow fontScale. Drawing code mostly reads colours through
 * findColourOrBlack, so a colour set on a component overrides the theme's.
 */
#include "gui/themes/DarkTheme.h"

#include "gui/editorbase/IconButton.h"
#include "gui/themes/ColourIds.h"
#include "gui/themes/Icons.h"
#include "gui/themes/ThemeDrawing.h"

#include <algorithm>
#include <cmath>

namespace rimo::gui
{
namespace
{
    // Radius in pixels of the triangle that marks the track name in the header.
    constexpr float trackMarkRadius = 6.0f;
    // Left edge in pixels of the header's names; getHeaderNameWidth does not include it.
    constexpr float headerNameLeft = 48.0f;
    const juce::Colour trackNameColour (0xffffde6f);

    // 1.2 for the languages localization::isCjkLanguage reports, else 1.
    float fontScaleFor (localization::Language language)
    {
        return localization::isCjkLanguage (language) ? 1.2f : 1.0f;
    }

    // Fills diagonal stripes in the current colour, used when a progress bar shows no known
    // progress. Each stripe is a parallelogram one height wide, repeating every 2 * height pixels
    // and shifted left by one pixel every 15 ms, wrapping at the repeat. A 10-pixel bar repeats
    // every 20 pixels, and its pattern cycles every 300 ms.
    void drawProgressStripes (juce::Graphics& g, int width, int height)
    {
        const auto stripe = 2 * height;
        const auto offset = static_cast<int> ((juce::Time::getMillisecondCounter() / 15) % static_cast<juce::uint32> (stripe));
        const auto h = static_cast<float> (height);
        juce::Path stripes;

        // Starting at -offset and running to width + stripe covers both edges whatever the offset.
        for (auto x = static_cast<float> (-offset); x < static_cast<float> (width + stripe); x += static_cast<float> (stripe))
        {
            stripes.startNewSubPath (x, 0.0f);
            stripes.lineTo (x + h, 0.0f);
            stripes.lineTo (x, h);
            stripes.lineTo (x - h, h);
            stripes.closeSubPath();
        }

        g.fillPath (stripes);
    }

    /** The classic glass sphere and pointers of two- and three-value sliders. */
    void drawMultiValueThumbs (juce::Graphics& g, juce::Rectangle<int> bounds, float sliderPos, float minSliderPos,
                               float maxSliderPos, juce::Slider::SliderStyle style, juce::Colour base, float radius,
                               float outline)
    {
        const auto diameter = radius * 2.0f;
        const auto centre = bounds.toFloat().getCentre();

        // The sphere, at the current value, is drawn only for three-value styles. The pointers at
        // the minimum and maximum are drawn for both two- and three-value styles.
        if (style == juce::Slider::ThreeValueVertical)
            juce::LookAndFeel_V2::drawGlassSphere (g, centre.x - radius, sliderPos - radius, diameter, base, outline);
        else if (style == juce::Slider::ThreeValueHorizontal)
            juce::LookAndFeel_V2::drawGlassSphere (g, sliderPos - radius, centre.y - radius, diameter, base, outline);

        if (style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical)
        {
            // The last argument picks the pointer's direction in the framework's drawGlassPointer.
            // std::max and std::min keep the pointers inside the slider's bounds.
            juce::LookAndFeel_V2::drawGlassPointer (g, std::max (0.0f, centre.x - diameter), minSliderPos - radius, diameter, base, outline, 1);
            juce::LookAndFeel_V2::drawGlassPointer (g, std::min (static_cast<float> (bounds.getRight()) - diameter, centre.x),
                                                    maxSliderPos - radius, diameter, base, outline, 3);
        }
        else
        {
            juce::LookAndFeel_V2::drawGlassPointer (g, minSliderPos - radius, std::max (0.0f, centre.y - diameter), diameter, base, outline, 2);
            juce::LookAndFeel_V2::drawGlassPointer (g, maxSliderPos - radius, std::min (static_cast<float> (bounds.getBottom()) - diameter, centre.y),
                                                    diameter, base, outline, 4);
        }
    }

    bool isHorizontalStyle (juce::Slider::SliderStyle style) noexcept
    {
        // LinearBar counts as horizontal, so its groove runs across.
        return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
               || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    }

    bool isHoveredAndEnabled (juce::Component& component)
    {
        // Hovering over a disabled component does not count.
        return component.isMouseOverOrDragging() && component.isEnabled();
    }
}

// The header font height of 21 is scaled by fontScale, giving 25.2 for a CJK language. The colour
// table is filled only here, after the delegated constructor has set up the fonts; the
// two-argument constructor sets no colours.
DarkTheme::DarkTheme (localization::Language uiLanguage)
    : DarkTheme (uiLanguage, 21.0f)
{
    setColours();
}

// These initialisers read fontScale, so fontScale must stay declared ahead of baseFontSize and
// headerFont in the class.
DarkTheme::DarkTheme (localization::Language uiLanguage, float headerFontHeight)
    : BaseTheme (uiLanguage),
      fontScale (fontScaleFor (uiLanguage)),
      baseFontSize (14.0f * fontScale),
      headerFont (headerFontHeight * fontScale)
{
}

// The index counts from colourIds::text: 0 text, 1 contrast, 2 accent, 3 background, 4 darkFill, 7
// meterMiddle, 8 meterHigh, 9 meterLow. An entry not yet set reads as opaque black.
juce::Colour DarkTheme::palette (int index) const noexcept
{
    return getThemeColour (colourIds::text + index);
}

void DarkTheme::setColours()
{
    using namespace colourIds;
    const juce::Colour white = juce::Colours::white;

    // The palette comes first, because every later palette() read takes its value from these
    // entries.
    setColour (text, juce::Colour (0xffc3c6cc));
    setColour (contrast, juce::Colour (0xff000000));
    setColour (accent, juce::Colour (0xffeeac18));
    setColour (background, juce::Colour (0xff454954));
    setColour (darkFill, juce::Colour (0xff16161c));
    setColour (meterHigh, juce::Colour (0xffcd5c5c));
    setColour (meterMiddle, juce::Colour (0xffffde6f));
    setColour (meterLow, juce::Colour (0xff40d040));

    // These are copies taken now, so later palette changes do not reach the colours set from them.
    const auto p0 = palette (0), p2 = palette (2), p3 = palette (3), p4 = palette (4);

    setColour (axisTick, p0);
    setColour (axisLabel, p0);
    setColour (levelMeterBackground, p4);
    // The meter track is darkFill made opaque and brightened, one step above the meter background.
    setColour (levelMeterTrack, p4.withAlpha (1.0f).brighter (0.2f));
    // Runs after the palette and before the framework ids below. setFileBrowserColours must come
    // last, because it copies ids that are set above it.
    setSharedColours();

    setColour (juce::Label::textColourId, white);
    setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    setColour (juce::Slider::textBoxOutlineColourId, p0.withMultipliedAlpha (0.2f));
    setColour (juce::TextEditor::focusedOutlineColourId, p2);
    setColour (juce::ComboBox::buttonColourId, p2);
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff16161c));
    setColour (juce::PopupMenu::textColourId, white);
    setColour (juce::PopupMenu::headerTextColourId, white);
    setColour (juce::PopupMenu::backgroundColourId, p3.darker (0.4f));
    setColour (juce::PopupMenu::highlightedTextColourId, white);
    setColour (juce::TabbedButtonBar::tabOutlineColourId, p3.withMultipliedBrightness (0.8f));
    setFileBrowserColours();
}

// Sets the graph, curve editor, selection and meter zone ids and most of the framework ids from
// the palette. It reads palette(), so the palette entries must be set before it runs.
void DarkTheme::setSharedColours()
{
    using namespace colourIds;
    const juce::Colour white = juce::Colours::white;
    const auto p0 = palette (0), p2 = palette (2), p3 = palette (3), p4 = palette (4);

    setColour (graphBackground, juce::Colour (0xff232429));
    setColour (graphOutline, white.withBrightness (0.3f));
    setColour (graphGrid, white.withBrightness (0.3f));
    setColour (graphText, white);
    setColour (curveEditorBackground, juce::Colour (0xff232429));
    setColour (curveEditorOutline, juce::Colour (0xff4c4c4c));
    setColour (curveEditorGrid, juce::Colour (0xff4c4c4c));
    setColour (curveEditorHandleLabel, white);
    setColour (selectionText, white);
    // The selection fill is the accent at alpha 38 out of 255.
    setColour (selectionFill, p2.withAlpha (static_cast<juce::uint8> (38)));
    setColour (secondaryText, p0);
    setColour (raisedBackground, p3.brighter (0.1f));
    // The level meter zone ids take the palette's meter entries 7, 8 and 9.
    setColour (levelMeterMiddle, palette (7));
    setColour (levelMeterHigh, palette (8));
    setColour (levelMeterLow, palette (9));

    setColour (juce::Label::backgroundWhenEditingColourId, p0);
    setColour (juce::Slider::thumbColourId, p0);
    setColour (juce::Slider::rotarySliderFillColourId, p2);
    setColour (juce::Slider::textBoxBackgroundColourId, p0);
    setColour (juce::Slider::textBoxHighlightColourId, p2);
    setColour (juce::TextButton::buttonColourId, p0);
    setColour (juce::TextButton::buttonOnColourId, p2);
    setColour (juce::DrawableButton::textColourId, white);
    setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x1affffff));
    setColour (juce::DrawableButton::textColourOnId, white);
    setColour (juce::TextEditor::backgroundColourId, p0);
    setColour (juce::TextEditor::highlightColourId, p2);
    setColour (juce::ComboBox::backgroundColourId, p0);
    setColour (juce::ListBox::textColourId, white);
    setColour (juce::ToggleButton::textColourId, white);
    setColour (juce::GroupComponent::outlineColourId, juce::Colour (0x10ffffff));
    setColour (juce::GroupComponent::textColourId, white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p2);
    setColour (juce::Toolbar::backgroundColourId, p0);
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
    setColour (juce::TabbedButtonBar::tabTextColourId, white);
    setColour (juce::TabbedButtonBar::frontOutlineColourId, p2);
    setColour (juce::TabbedButtonBar::frontTextColourId, p2);
    setColour (juce::PropertyComponent::backgroundColourId, p3);
    setColour (juce::PropertyComponent::labelTextColourId, white);
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x26ffffff));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffc3c6cc));
}

// Copies, at call time, the colours the table already holds for combo boxes, text editors, list
// boxes and alert windows, so the file browser matches them. These are values, not links, and they
// do not follow later changes.
void DarkTheme::setFileBrowserColours()
{
    using Browser = juce::FileBrowserComponent;
    using List = juce::DirectoryContentsDisplayComponent;
    const auto accent = palette (2);

    setColour (Browser::currentPathBoxBackgroundColourId, findColour (juce::ComboBox::backgroundColourId));
    setColour (Browser::currentPathBoxTextColourId, findColour (juce::ComboBox::textColourId));
    setColour (Browser::currentPathBoxArrowColourId, findColour (juce::ComboBox::arrowColourId));
    setColour (Browser::filenameBoxBackgroundColourId, findColour (juce::TextEditor::backgroundColourId));
    setColour (Browser::filenameBoxTextColourId, findColour (juce::TextEditor::textColourId));
    setColour (List::textColourId, findColour (juce::ListBox::textColourId));
    setColour (List::highlightColourId, accent);
    // contrasting (1.0f) gives black or white, whichever stands out more on the accent.
    setColour (List::highlightedTextColourId, accent.contrasting (1.0f));
    setColour (juce::FileChooserDialogBox::titleTextColourId, findColour (juce::AlertWindow::textColourId));
}

void DarkTheme::drawBackground (juce::Graphics& g, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;

    const auto p3 = palette (3);
    // A gradient from 75% brightness at half height to 50% at the bottom; above half height the
    // fill holds the first colour.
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

    // Only the top height - 1 rows; the last row is the separator drawn at the end.
    g.setGradientFill (juce::ColourGradient::vertical (p3, 0.0f, p3.withMultipliedBrightness (0.6f), h));
    g.fillRect (0, 0, width, height - 1);

    // A shadow that fades to transparent over the six rows below height, outside the header's own
    // area.
    g.setGradientFill (juce::ColourGradient::vertical (getShadowColour(), h, juce::Colour (0x00000000), h + 6.0f));
    g.fillRect (0.0f, h, w, 6.0f);

    g.setColour (juce::Colours::white);
    g.setFont (headerFont);

    if (trackName.isNotEmpty())
    {
        // With nameAreaWidth 200 the names get 152 pixels from x 48. The track name starts 16
        // pixels further on, at x 64, and gets 136, which leaves room for the mark.
        const auto nameWidth = nameAreaWidth - left;
        const auto markWidth = std::min (nameWidth, 16);
        // The product name goes at the top left and the track name below it at the bottom left,
        // each on one line.
        g.drawFittedText (productName, left, 2, nameWidth, height - 6, juce::Justification::topLeft, 1);

        g.setColour (trackNameColour);
        g.setFont (juce::Font (17.0f * fontScale));
        g.drawFittedText (trackName, left + markWidth, 2, nameWidth - markWidth, height - 6, juce::Justification::bottomLeft, 1);

        // A fully transparent trackColour means none was given, so the mark takes the track name's
        // own colour.
        g.setColour (trackColour.getAlpha() != 0 ? trackColour : trackNameColour);
        g.fillPath (drawing::triangle ({ headerNameLeft + trackMarkRadius, h - 12.0f }, trackMarkRadius, juce::MathConstants<float>::halfPi));
    }
    else
    {
        // Without a track name, the product name is centred vertically over the whole height, less
        // the separator row.
        g.drawFittedText (productName, left, 0, width - left, height - 1, juce::Justification::centredLeft, 1);
    }

    g.setColour (p3.withMultipliedBrightness (0.9f));
    g.fillRect (0, height - 1, width, 1);
}

int DarkTheme::getMargin() const
{
    return 8;
}

juce::Colour DarkTheme::getShadowColour() const
{
    return juce::Colour (0x32000000);
}

// Counts only the names' widths, not the 48-pixel left edge. The track name counts up to 200
// pixels, so a 250-pixel track name with a 120-pixel product name gives 200.
float DarkTheme::getHeaderNameWidth (const juce::String& productName, const juce::String& trackName) const
{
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
    half = colour.withMultipliedAlpha (0.5f);
    fifth = colour.withMultipliedAlpha (0.2f);
}

// Unlike BaseTheme's version, hover and press are ignored; only a disabled colour changes, to half
// alpha.
juce::Colour DarkTheme::adjustForegroundColour (juce::Colour colour, bool, bool enabled, bool) const
{
    return colour.withMultipliedAlpha (enabled ? 1.0f : 0.5f);
}

// Makes the framework ask drawScrollbarButton for the arrow buttons at both ends.
bool DarkTheme::areScrollbarButtonsVisible()
{
    return true;
}

void DarkTheme::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar&, int width, int height, int buttonDirection,
                                     bool, bool highlighted, bool down)
{
    if (width <= 0 || height <= 0)
        return;

    // Hovering or pressing uses a larger inset, so the button fill shrinks by 0.6 px on each side
    // instead of 0.35 px. The gradient limits are cut to whole pixels.
    const auto inset = highlighted || down ? 1.2f : 0.7f;
    const auto base = drawing::controlBase (palette (0), false, highlighted, down);
    g.setGradientFill (drawing::shading (base, static_cast<float> (static_cast<int> (inset * 0.5f)),
                                         static_cast<float> (static_cast<int> (static_cast<float> (height) - inset))));
    g.fillRect (inset * 0.5f, inset * 0.5f, static_cast<float> (width) - inset, static_cast<float> (height) - inset);

    // The caret is drawn in palette (1), the contrast colour.
    drawScrollbarCaret (g, width, height, buttonDirection, palette (1));
}

void DarkTheme::drawScrollbarCaret (juce::Graphics& g, int width, int height, int buttonDirection, juce::Colour colour) const
{
    // Indexed by the framework's button direction: 0 up, 1 right, 2 down, 3 left. The & 3 keeps
    // any other value inside the table.
    static constexpr Icon carets[] = { Icon::CaretUp, Icon::CaretRight, Icon::CaretDown, Icon::CaretLeft };
    // The caret box is inset by a quarter of the height on every side, so a 20 x 20 button gives a
    // 10 x 10 box at (5, 5). A side shorter than twice that inset clamps to 0.
    const auto q = height / 4;
    const juce::Rectangle<int> box (q, q, std::max (width - 2 * q, 0), std::max (height - 2 * q, 0));
    createIcon (carets[buttonDirection & 3], colour)->drawWithin (g, box.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void DarkTheme::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                               bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    if (width <= 0 || height <= 0)
        return;

    g.setColour (scrollBar.findColour (juce::ScrollBar::backgroundColourId, true));
    g.fillRect (x, y, width, height);

    const auto thumb = scrollBar.findColour (juce::ScrollBar::thumbColourId, true);
    // Hovering or dragging doubles the thumb's alpha, which is capped at opaque.
    g.setColour (isMouseOver || isMouseDown ? thumb.withMultipliedAlpha (2.0f) : thumb);
    // Along its length the thumb is inset 4 px at each end and is never shorter than 2 px. Across,
    // it sits 4 px from the start and 5 px from the end, so a 20-pixel bar gets an 11-pixel thumb.
    const auto length = std::max (thumbSize - 8, 2);

    if (isScrollbarVertical)
        g.fillRect (x + 4, thumbStartPosition + 4, width - 9, length);
    else
        g.fillRect (thumbStartPosition + 4, y + 4, length, height - 9);
}

int DarkTheme::getDefaultScrollbarWidth()
{
    return 20;
}

void DarkTheme::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                      bool highlighted, bool down)
{
    const auto width = static_cast<float> (button.getWidth()), height = static_cast<float> (button.getHeight());

    if (width <= 0.0f || height <= 0.0f)
        return;

    // The base tint counts focus held by a child too; the ring below needs focus on the button
    // itself.
    const auto base = drawing::controlBase (backgroundColour, button.hasKeyboardFocus (true), highlighted, down);
    // Inset 0.1 px on each side so the antialiased edges stay inside the component.
    const auto shape = drawing::buttonShape (button, { 0.1f, 0.1f, width - 0.2f, height - 0.2f }, 3.0f);
    g.setGradientFill (drawing::shading (base, 0.0f, static_cast<float> (static_cast<int> (height - 0.2f))));
    g.fillPath (shape);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (0xa0eeac18));
        // A 3-pixel ring stroked through the transform that drawing::focusRingTransform gives for
        // this size.
        g.strokePath (shape, juce::PathStrokeType (3.0f), drawing::focusRingTransform (width, height));
    }
}

juce::Font DarkTheme::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // 60% of the button height, capped at 15, then scaled: a 20-pixel button gives 12, and a
    // 30-pixel one gives 15 (18 for a CJK language).
    return juce::Font (std::min (static_cast<float> (buttonHeight) * 0.6f * fontScale, 15.0f * fontScale));
}

DarkTheme::ToggleMetrics DarkTheme::toggleMetrics (const juce::ToggleButton& button) const noexcept
{
    // The font size is 75% of the height, capped at baseFontSize * fontScale, and the tick box is
    // 1.2 times that. A 20-pixel button at scale 1 gives min (15, 14) = 14 and a tick of 16.8.
    const auto fontSize = std::min (static_cast<float> (button.getHeight()) * 0.75f, baseFontSize * fontScale);
    return { fontSize, fontSize * 1.2f };
}

void DarkTheme::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    if (button.getWidth() <= 0 || button.getHeight() <= 0)
        return;

    const auto metrics = toggleMetrics (button);
    // Centres the tick box vertically.
    const auto top = (static_cast<float> (button.getHeight()) - metrics.tickWidth) * 0.5f;

    // With text, a tick box is drawn; without text, a power icon the size of the font, coloured by
    // powerIconColour.
    if (button.getButtonText().isNotEmpty())
        drawTickBox (g, button, 4.0f, top, metrics.tickWidth, metrics.tickWidth, button.getToggleState(), button.isEnabled(), highlighted, down);
    else
        createIcon (Icon::PowerOff, powerIconColour (button, highlighted, down))
            ->drawWithin (g, { 4.0f, top, metrics.fontSize, metrics.fontSize }, juce::RectanglePlacement::centred, 1.0f);

    drawToggleText (g, button);
}

juce::Colour DarkTheme::powerIconColour (juce::ToggleButton& button, bool highlighted, bool down) const
{
    // On uses the accent. Off uses the text colour at half brightness. The hover and focus tint
    // follows, then half alpha when disabled.
    const auto colour = button.getToggleState() ? palette (2) : palette (0).withMultipliedBrightness (0.5f);
    const auto base = drawing::controlBase (colour, button.hasKeyboardFocus (true), highlighted, down);
    return button.isEnabled() ? base : base.withMultipliedAlpha (0.5f);
}

void DarkTheme::drawToggleText (juce::Graphics& g, juce::ToggleButton& button) const
{
    // The tick width is cut to whole pixels. The text starts 7 px after the tick and ends 2 px
    // before the right edge, so a 100-pixel button with a 16.8 tick draws text from 23 over 75
    // pixels.
    const auto tickWidth = static_cast<int> (toggleMetrics (button).tickWidth);
    const auto textWidth = button.getWidth() - tickWidth - 9;

    if (textWidth <= 0)
        return;

    g.setColour (findColourOrBlack (button, juce::ToggleButton::textColourId));
    g.setFont (juce::Font (toggleMetrics (button).fontSize));

    // Disabled text is drawn at half opacity.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // Allows up to 10 lines of text.
    g.drawFittedText (button.getButtonText(), tickWidth + 7, 0, textWidth, button.getHeight(), juce::Justification::centredLeft, 10);
}

void DarkTheme::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                             bool ticked, bool isEnabled, bool highlighted, bool down)
{
    // The box is a square 90% of w wide, centred vertically in h.
    const auto size = w * 0.9f;

    if (size <= 0.0f)
        return;

    const auto box = juce::Rectangle<float> (x, y + (h - size) * 0.5f, size, size);
    const auto* toggle = dynamic_cast<const juce::ToggleButton*> (&component);
    // A toggle in a radio group (id above 0) gets a round box; other components, and toggles
    // without a group, get a square one.
    const auto round = toggle != nullptr && toggle->getRadioGroupId() > 0;
    const auto focused = component.hasKeyboardFocus (true);
    // Outline thickness is 0.4 when disabled, 1.2 when focused, hovered or pressed, and 0.7
    // otherwise.
    const auto thickness = ! isEnabled ? 0.4f : (focused || highlighted || down ? 1.2f : 0.7f);
    const auto base = tickBoxColour (component, isEnabled, highlighted, down);
    const auto shapeOf = [round] (juce::Rectangle<float> area) {
        juce::Path path;

        if (round)
            path.addEllipse (area);
        else
            path.addRectangle (area);

        return path;
    };

    const auto outline = shapeOf (box);
    // A translucent dark fill comes first, then the outline: in the tint when focused, otherwise a
    // faint white.
    g.setColour (juce::Colour (0x33000000));
    g.fillPath (outline);
    g.setColour (focused ? base : juce::Colour (0x33ffffff));
    g.strokePath (outline, juce::PathStrokeType (thickness));

    if (ticked)
    {
        g.setColour (base);
        // The tick is the same shape inset by 20% of the size on each side, so a 15.12-pixel box
        // gives a 9.07-pixel tick.
        g.fillPath (shapeOf (box.reduced (size * 0.2f)));
    }
}

juce::Colour DarkTheme::tickBoxColour (juce::Component& component, bool isEnabled, bool highlighted, bool down) const
{
    // The tint comes from the theme's own rotary fill colour, not the component's.
    const auto base = drawing::controlBase (getThemeColour (juce::Slider::rotarySliderFillColourId),
                                            component.hasKeyboardFocus (true), highlighted, down);
    return isEnabled ? base : base.withMultipliedAlpha (0.5f);
}

void DarkTheme::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;

    // Reads only the theme's table; a colour set on the menu component is not used here.
    g.setColour (getThemeColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);
}

void DarkTheme::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                   bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                   const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                   const juce::Colour* textColour)
{
    // One character of the shortcut text is replaced by the translated word "Space" before the
    // framework draws the item.
    const auto shortcut = shortcutKeyText.replace (juce::String::charToString (0x2423), juce::translate ("Space"));
    juce::LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                             shortcut, icon, textColour);
}

juce::Font DarkTheme::getPopupMenuFont()
{
    return juce::Font (15.0f * fontScale);
}

void DarkTheme::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    // The menu bar matches the popup menus: the same fill and, through getMenuBarFont, the same
    // font.
    drawPopupMenuBackground (g, width, height);
}

int DarkTheme::getDefaultMenuBarHeight()
{
    return 24;
}

juce::Font DarkTheme::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    return getPopupMenuFont();
}

void DarkTheme::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW,
                              int buttonH, juce::ComboBox& box)
{
    if (width <= 0 || height <= 0)
        return;

    // Shaded over the full height from the box's background colour; the outline and then the
    // arrows are drawn on top.
    g.setGradientFill (drawing::shading (findColourOrBlack (box, juce::ComboBox::backgroundColourId), 0.0f, static_cast<float> (height)));
    g.fillRect (0, 0, width, height);
    drawComboBoxOutline (g, width, height, box);
    drawComboBoxArrows (g, juce::Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat(), box);
}

void DarkTheme::drawComboBoxOutline (juce::Graphics& g, int width, int height, juce::ComboBox& box) const
{
    // The focus outline needs an enabled box holding the focus itself. It then uses the button
    // colour at 2 px; otherwise the outline colour at 1 px.
    const auto focused = box.isEnabled() && box.hasKeyboardFocus (false);
    g.setColour (findColourOrBlack (box, focused ? juce::ComboBox::buttonColourId : juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, focused ? 2 : 1);
}

void DarkTheme::drawComboBoxArrows (juce::Graphics& g, juce::Rectangle<float> button, juce::ComboBox& box) const
{
    const auto x = button.getX(), y = button.getY(), w = button.getWidth(), h = button.getHeight();
    juce::Path arrows;
    // Two triangles spanning 30% to 70% of the button width: one pointing up between 25% and 45%
    // of its height, one pointing down between 55% and 75%. A disabled box draws them at 30%
    // alpha.
    arrows.addTriangle (x + 0.5f * w, y + (0.45f - 0.2f) * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    arrows.addTriangle (x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);
    g.setColour (findColourOrBlack (box, juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath (arrows);
}

void DarkTheme::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Background, then text, then the outline over the whole bounds, so the outline stays on top.
    g.fillAll (findColourOrBlack (label, juce::Label::backgroundColourId));
    drawLabelText (g, label);
    g.setColour (findColourOrBlack (label, juce::Label::outlineColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.drawRect (label.getLocalBounds());
}

void DarkTheme::drawLabelText (juce::Graphics& g, juce::Label& label)
{
    // While the label is being edited its editor shows the text, so drawing it here too would show
    // it twice.
    if (label.isBeingEdited())
        return;

    const auto font = getLabelFont (label);
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.setColour (findColourOrBlack (label, juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    // Allows as many lines as whole font heights fit, and at least one, so a 40-pixel area with a
    // 14-pixel font allows 2. The last argument forbids squeezing the text horizontally.
    g.drawFittedText (label.getText(), area, label.getJustificationType(),
                      std::max (1, static_cast<int> (static_cast<float> (area.getHeight()) / font.getHeight())), 1.0f);
}

juce::Font DarkTheme::getLabelFont (juce::Label& label)
{
    // The label's own font with its height scaled.
    return label.getFont().withHeight (label.getFont().getHeight() * fontScale);
}

int DarkTheme::getSliderThumbRadius (juce::Slider& slider)
{
    // Half the smaller side, capped at 12, plus 2: a 200 x 20 slider gives min (100, 10, 12) + 2 =
    // 12. drawLinearSliderBackground uses it as the groove thickness, and drawLinearSliderThumb
    // subtracts 6 from it for the thumb size.
    return std::min ({ slider.getWidth() / 2, slider.getHeight() / 2, 12 }) + 2;
}

void DarkTheme::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (width <= 0 || height <= 0)
        return;

    const auto groove = static_cast<float> (getSliderThumbRadius (slider));
    // When enabled, the fill is the rotary fill colour at 70% alpha, or full alpha while hovered;
    // when disabled, a fixed translucent white.
    const auto fill = slider.isEnabled() ? findColourOrBlack (slider, juce::Slider::rotarySliderFillColourId).withAlpha (isHoveredAndEnabled (slider) ? 1.0f : 0.7f)
                                         : juce::Colour (0x4cffffff);
    const juce::Colour deep (0x40000000), shallow (0x26000000);
    const auto fx = static_cast<float> (x), fy = static_cast<float> (y);

    if (isHorizontalStyle (style))
    {
        // The groove is centred on the middle row, runs 3 px past each end and is shaded darker at
        // its top edge. The value fill sits 3 px inside it, from x to sliderPos. A 20-pixel-high
        // slider at y 0 with groove 12 puts the groove from 4 to 16 and the fill from 7 to 13.
        const auto top = fy + static_cast<float> (height / 2) - groove * 0.5f;
        g.setGradientFill (juce::ColourGradient::vertical (deep, top, shallow, top + groove * 0.5f));
        g.fillRect (fx - 3.0f, top, static_cast<float> (width) + 6.0f, groove);
        g.setColour (fill);
        g.fillRect (fx, top + 3.0f, sliderPos - fx, groove - 6.0f);
    }
    else
    {
        const auto left = fx + static_cast<float> (width / 2) - groove * 0.5f;
        g.setGradientFill (juce::ColourGradient::horizontal (deep, left, shallow, left + groove * 0.5f));
        g.fillRect (left, fy - 3.0f, groove, static_cast<float> (height) + 6.0f);
        g.setColour (fill);
        // The vertical fill runs from sliderPos down to the bottom, so higher values fill more.
        g.fillRect (left + 3.0f, sliderPos, groove - 6.0f, static_cast<float> (height) - sliderPos + fy);
    }
}

void DarkTheme::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                       juce::Slider& slider)
{
    // A slider radius of 12 gives a size of 6; at 6 or below nothing is drawn.
    const auto size = getSliderThumbRadius (slider) - 6;

    if (width <= 0 || height <= 0 || size <= 0)
        return;

    // Focus and press count only when the slider is enabled, so a disabled thumb never takes those
    // tints.
    const auto enabled = slider.isEnabled();
    const auto base = drawing::controlBase (findColourOrBlack (slider, juce::Slider::thumbColourId), slider.hasKeyboardFocus (false) && enabled,
                                            isHoveredAndEnabled (slider), slider.isMouseButtonDown() && enabled);
    const auto f = static_cast<float> (size);

    // Every style other than plain horizontal and vertical goes to drawMultiValueThumbs, with a
    // thinner outline when disabled.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        drawMultiValueThumbs (g, { x, y, width, height }, sliderPos, minSliderPos, maxSliderPos, style, base, f, enabled ? 0.8f : 0.3f);
        return;
    }

    juce::Path thumb;
    // A rounded rectangle 2f wide and 2.8f tall, centred on the origin and moved to sliderPos; a
    // horizontal slider turns it a quarter turn first.
    thumb.addRoundedRectangle (-f, -1.4f * f, 2.0f * f, 2.8f * f, 3.0f);
    const juce::Colour mark (0x66000000);

    if (style == juce::Slider::LinearVertical)
    {
        g.setGradientFill (drawing::shading (base, static_cast<float> (static_cast<int> (sliderPos - f)),
                                             static_cast<float> (static_cast<int> (sliderPos + f))));
        g.fillPath (thumb, juce::AffineTransform::translation (static_cast<float> (x + width / 2), sliderPos));

        if ((width + size) / 2 > (width - size) / 2)
        {
            g.setColour (mark);
            // A 1-pixel dark mark, size pixels long, across the thumb at the value position.
            g.fillRect (x + (width - size) / 2, static_cast<int> (sliderPos), size, 1);
        }
    }
    else
    {
        g.setGradientFill (drawing::shading (base, static_cast<float> (y), static_cast<float> (y + height)));
        g.fillPath (thumb, juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi)
                               .translated (sliderPos, static_cast<float> (y + height / 2)));
        g.setColour (mark);
        g.fillRect (static_cast<int> (sliderPos), y + (height - size) / 2, 1, size);
    }
}

int DarkTheme::rotaryRadius (int width, int height) noexcept
{
    // Half the smaller side less 2: 50 x 40 gives min (25, 20) - 2 = 18.
    return std::min (width / 2, height / 2) - 2;
}

void DarkTheme::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                  float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto radius = static_cast<float> (rotaryRadius (width, height));

    if (radius <= 0.0f)
        return;

    const juce::Point<float> centre (static_cast<float> (x + width / 2), static_cast<float> (y + height / 2));
    const auto circle = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    // Interpolated between the start and end angles: start -2.4, end 2.4 and position 0.5 give 0.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const auto enabled = slider.isEnabled();

    juce::Path value, rest;
    // Two ring segments with an inner hole of 80% of the radius: the value's part from the start
    // angle, and the rest up to the end angle in a faint dark.
    value.addPieSegment (circle, rotaryStartAngle, angle, 0.8f);
    rest.addPieSegment (circle, angle, rotaryEndAngle, 0.8f);
    g.setColour (enabled ? findColourOrBlack (slider, juce::Slider::rotarySliderFillColourId).withAlpha (isHoveredAndEnabled (slider) ? 1.0f : 0.7f)
                         : juce::Colour (0x80808080));
    g.fillPath (value);
    g.setColour (juce::Colour (0x20000000));
    g.fillPath (rest);

    // The knob is 90% of the ring's inner diameter, which leaves a gap: radius 18 gives 25.92 px.
    const auto knobDiameter = radius * 2.0f * 0.8f * 0.9f;
    // The knob tint ignores pressing, unlike the linear thumb's.
    const auto knobBase = drawing::controlBase (findColourOrBlack (slider, juce::Slider::thumbColourId), slider.hasKeyboardFocus (true),
                                                isHoveredAndEnabled (slider), false);
    g.setGradientFill (drawing::shading (knobBase, 0.0f, static_cast<float> (height)));
    g.fillEllipse (juce::Rectangle<float> (knobDiameter, knobDiameter).withCentre (centre));

    // A disabled knob shows no pointer.
    if (! enabled)
        return;

    g.setColour (juce::Colours::black);
    // A black triangle half the radius out from the centre, turned by the value's angle.
    g.fillPath (drawing::triangle ({ 0.0f, -0.5f * radius }, 0.17f * radius, 0.0f),
                juce::AffineTransform::rotation (angle).translated (centre));
}

void DarkTheme::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                            int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft)
{
    if (w <= 0 || h <= 0)
        return;

    g.fillAll (findColourOrBlack (window, juce::ResizableWindow::backgroundColourId));

    // The title font is 60% of the bar height, scaled.
    const juce::Font font (static_cast<float> (h) * 0.6f * fontScale);
    const auto active = window.isActiveWindow();
    const auto textWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (window.getName())));
    const auto hasIcon = icon != nullptr && icon->isValid();
    const auto iconHeight = static_cast<int> (font.getHeight());
    // The icon is scaled to the font height, keeping its aspect ratio, plus a 4-pixel gap.
    const auto iconWidth = hasIcon ? icon->getWidth() * iconHeight / icon->getHeight() + 4 : 0;

    // The title is centred unless drawTitleTextOnLeft is set, then clamped to end within the title
    // space. With w 400, a space from 10 over 300 and 100-pixel text, the width is 100 and x is
    // max (10, 150) = 150, which min (150, 210) keeps.
    auto titleWidth = std::min (titleSpaceW, textWidth + iconWidth);
    auto titleX = drawTitleTextOnLeft ? titleSpaceX : std::max (titleSpaceX, (w - titleWidth) / 2);
    titleX = std::min (titleX, titleSpaceX + titleSpaceW - titleWidth);

    if (hasIcon)
    {
        // An inactive window dims the icon to 60% opacity and the text to alpha 153.
        g.setOpacity (active ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, titleX, (h - iconHeight) / 2, iconWidth, iconHeight, juce::RectanglePlacement::centred, false);
        titleX += iconWidth + 4;
        titleWidth -= iconWidth;
    }

    const auto textColour = findColourOrBlack (window, juce::DocumentWindow::textColourId);
    g.setColour (active ? textColour : textColour.withAlpha (static_cast<juce::uint8> (153)));
    g.setFont (font);
    g.drawText (window.getName(), titleX, 0, titleWidth, h, juce::Justification::centredLeft, true);
}

juce::Button* DarkTheme::createDocumentWindowButton (int buttonType)
{
    // Icon buttons without a background; release() passes ownership to the caller.
    const auto make = [this] (const char* name, Icon icon) {
        auto button = std::make_unique<IconButton> (name, juce::String());
        button->setIcon (createIcon (icon));
        button->setColour (juce::TextButton::textColourOffId, palette (0));
        button->setColour (juce::TextButton::textColourOnId, palette (2));
        button->setStyleFlags (IconButton::noBackgroundStyle);
        return button.release();
    };

    switch (buttonType)
    {
        case juce::DocumentWindow::closeButton: return make ("close", Icon::Delete);
        case juce::DocumentWindow::minimiseButton: return make ("minimize", Icon::Minus);
        case juce::DocumentWindow::maximiseButton: return make ("maximize", Icon::Reset);
        // Any other button type gets no button.
        default: return nullptr;
    }
}

void DarkTheme::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                           const juce::Justification&, juce::GroupComponent& group)
{
    if (width <= 0 || height <= 0)
        return;

    const juce::Font font (baseFontSize * fontScale, juce::Font::bold);
    const auto textHeight = font.getHeight();
    const auto tabWidth = font.getStringWidthFloat (text) + 24.0f;
    const auto tabHeight = textHeight + 12.0f;
    // Top corners are rounded by at most 5 px, and by at most half the tab's height or width.
    const auto e = std::min (tabHeight * 0.5f, 5.0f);
    const auto c = std::min (tabWidth * 0.5f, 5.0f);

    // A tab sized to the text, text width + 24 by text height + 12, over a panel rectangle that
    // starts 6 px above the tab's bottom and ends 6 px above the group's bottom. Both are filled
    // with the outline colour. The justification argument is ignored: the title is always centred
    // in the tab at the left.
    juce::Path outline;
    outline.startNewSubPath (0.0f, e);
    outline.cubicTo (0.0f, 0.45f * e, 0.45f * c, 0.0f, c, 0.0f);
    outline.lineTo (tabWidth - c, 0.0f);
    outline.cubicTo (tabWidth - 0.45f * c, 0.0f, tabWidth, 0.45f * e, tabWidth, e);
    outline.lineTo (tabWidth, tabHeight);
    outline.lineTo (0.0f, tabHeight);
    outline.closeSubPath();
    outline.addRectangle (0.0f, textHeight + 6.0f, static_cast<float> (width), static_cast<float> (height) - tabHeight);

    g.setColour (findColourOrBlack (group, juce::GroupComponent::outlineColourId));
    g.fillPath (outline);
    g.setColour (findColourOrBlack (group, juce::GroupComponent::textColourId));
    g.setFont (font);
    g.drawText (text, 0, 0, static_cast<int> (tabWidth), static_cast<int> (tabHeight), juce::Justification::centred, false);
}

void DarkTheme::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const auto width = header.getWidth(), height = header.getHeight();

    if (width <= 0 || height <= 0)
        return;

    // A dark bottom row, the background fill above it, and a 1-pixel darker line at the right edge
    // of each visible column.
    g.setColour (juce::Colour (0x80000000));
    g.fillRect (0, height - 1, width, 1);
    g.setColour (palette (3));
    g.fillRect (0, 0, width, height - 1);
    g.setColour (palette (3).darker (0.2f));

    for (auto column = header.getNumColumns (true); --column >= 0;)
        g.fillRect (header.getColumnPosition (column).removeFromRight (1));
}

void DarkTheme::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName, int,
                                       int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags)
{
    if (width <= 0 || height <= 0)
        return;

    // A pressed column is filled with the accent and a hovered one with the background colour;
    // otherwise the header background shows through.
    if (isMouseDown)
        g.fillAll (palette (2));
    else if (isMouseOver)
        g.fillAll (palette (3));

    // The text area is inset 4 px on both sides and is never narrower than 0.
    juce::Rectangle<int> area (4, 0, std::max (width - 8, 0), height);
    const auto forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;

    // The sort arrow sits on the right, at most half the height wide and inset 2 px. It points up
    // when sorted forwards and down when sorted backwards.
    if (forwards || (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0)
    {
        juce::Path arrow;
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        const auto arrowArea = area.removeFromRight (std::min (area.getWidth(), height / 2)).reduced (2).toFloat();
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (arrowArea, true));
    }

    // Black on the accent while pressed, white otherwise, at half the header height.
    g.setColour (isMouseDown ? juce::Colours::black : juce::Colours::white);
    g.setFont (juce::Font (static_cast<float> (height) * 0.5f * fontScale));
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}

void DarkTheme::paintToolbarBackground (juce::Graphics& g, int width, int height, juce::Toolbar& toolbar)
{
    if (width <= 0 || height <= 0)
        return;

    const auto base = findColourOrBlack (toolbar, juce::Toolbar::backgroundColourId);
    // The gradient runs across the toolbar's thickness, from 110% to 90% brightness: along x for a
    // vertical toolbar, along y for a horizontal one.
    const auto end = toolbar.isVertical() ? juce::Point<float> (static_cast<float> (width - 1), 0.0f)
                                          : juce::Point<float> (0.0f, static_cast<float> (height - 1));
    g.setGradientFill ({ base.withMultipliedBrightness (1.1f), 0.0f, 0.0f, base.withMultipliedBrightness (0.9f), end.x, end.y, false });
    g.fillAll();
}

void DarkTheme::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                                 const juce::String& textToShow)
{
    if (width <= 0 || height <= 0)
        return;

    const auto background = findColourOrBlack (bar, juce::ProgressBar::backgroundColourId);
    const auto foreground = findColourOrBlack (bar, juce::ProgressBar::foregroundColourId);
    g.fillAll (background);
    g.setColour (foreground);

    // Progress in [0, 1) fills a bar inside a 1-pixel border, so width 102 and progress 0.25 fill
    // 25 px from x 1. Negative values, and values of 1 or more, draw the moving stripes instead.
    if (progress >= 0.0 && progress < 1.0)
    {
        const auto inner = static_cast<float> (width - 2);
        g.fillRect (1.0f, 1.0f, std::clamp (static_cast<float> (progress) * inner, 0.0f, inner), static_cast<float> (height - 2));
    }
    else
    {
        drawProgressStripes (g, width, height);
    }

    if (textToShow.isNotEmpty())
    {
        // The text colour is chosen to contrast with both the background and the foreground, since
        // it may sit over either.
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont (juce::Font (static_cast<float> (height) * 0.6f * fontScale));
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

void DarkTheme::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file, const juce::String& filename,
                                    juce::Image* icon, const juce::String& fileSizeDescription,
                                    const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                                    int itemIndex, juce::DirectoryContentsDisplayComponent& list)
{
    // The framework draws the highlight and the icon; its texts are black and dark
    // grey, which vanish on a dark list, so they are drawn here.
    juce::LookAndFeel_V2::drawFileBrowserRow (g, width, height, file, {}, icon, {}, {}, isDirectory, isItemSelected, itemIndex, list);

    // The list interface is not itself a Component. When the object is one, its own colours are
    // read; otherwise the theme's.
    const auto* listComponent = dynamic_cast<juce::Component*> (&list);
    const auto textColourId = isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                             : juce::DirectoryContentsDisplayComponent::textColourId;
    g.setColour (listComponent != nullptr ? findColourOrBlack (*listComponent, textColourId) : getThemeColour (textColourId));

    const auto h = static_cast<float> (height);
    constexpr int nameLeft = 32;
    // Size and date columns appear only for files, in rows wider than 450 px. The name takes up to
    // 70% of the width, the size ends 8 px before 80%, and the date ends 8 px before the right
    // edge. A 500-pixel row puts the name at 32 to 350, the size at 350 to 392 and the date at 400
    // to 492.
    const auto withDetails = width > 450 && ! isDirectory;
    const auto sizeLeft = juce::roundToInt (static_cast<float> (width) * 0.7f);
    const auto dateLeft = juce::roundToInt (static_cast<float> (width) * 0.8f);

    g.setFont (h * 0.7f);
    g.drawFittedText (filename, nameLeft, 0, (withDetails ? sizeLeft : width) - nameLeft, height, juce::Justification::centredLeft, 1);

    if (! withDetails)
        return;

    g.setFont (h * 0.5f);
    g.drawFittedText (fileSizeDescription, sizeLeft, 0, dateLeft - sizeLeft - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, dateLeft, 0, width - 8 - dateLeft, height, juce::Justification::centredRight, 1);
}

} // namespace rimo::gui
