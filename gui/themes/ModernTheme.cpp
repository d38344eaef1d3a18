/*
 * Draws the modern look on top of the dark theme. It sets a colour table built from palette
 * entries, then overrides backgrounds, the header, buttons, combo boxes, labels, editors, tooltips
 * and sliders with flat rounded shapes and drop shadows. Hover and disabled states go through the
 * base's adjust methods, by way of adjustedBackground and adjustedForeground when the component's
 * own state is wanted. Focus rings depend on a property kept on each component: mouseDown clears
 * it and records lastPressed, and globalFocusChanged sets it unless the focus went to the pressed
 * component or an ancestor of it, then clears lastPressed.
 */
#include "gui/themes/ModernTheme.h"

#include "gui/themes/ColourIds.h"
#include "gui/themes/ThemeDrawing.h"

#include <algorithm>
#include <cmath>

namespace rimo::gui
{
namespace
{
    // Corner radius shared by every rounded rectangle drawn here, and passed to the shared button
    // shape.
    constexpr float cornerSize = 3.0f;
    // Wrap width of tooltip text; getTooltipBounds adds padding around the measured layout.
    constexpr int tooltipMaximumWidth = 400;
    // Kept on each component: true when its current focus came from the keyboard, false after a
    // press on it.
    const juce::Identifier focusFromKeysProperty ("rimoFocusFromKeys");

    juce::Path roundedRectangle (juce::Rectangle<float> area)
    {
        juce::Path path;
        path.addRoundedRectangle (area, cornerSize);
        return path;
    }

    // Hover state for colour adjustment: true while the mouse is over the component or dragging
    // it.
    bool isHovered (const juce::Component& component)
    {
        return component.isMouseOverOrDragging();
    }

    /** The tooltip's text: bold 13, centred, at most 400 pixels wide. */
    juce::TextLayout tooltipLayout (const juce::String& text, juce::Colour colour)
    {
        juce::AttributedString string;
        string.setJustification (juce::Justification::centred);
        string.append (text, juce::Font (13.0f, juce::Font::bold), colour);

        juce::TextLayout layout;
        // Lines longer than the maximum width wrap onto further lines.
        layout.createLayout (string, static_cast<float> (tooltipMaximumWidth));
        return layout;
    }

    /** The thin edge a connected side of a button shares with its neighbour. */
    void fillConnectedEdges (juce::Graphics& g, const juce::Button& button, float width, float height)
    {
        // Each seam strip is 2 pixels thick, or the whole size when the button is thinner; e.g. a
        // 1.5 pixel tall button connected on top is filled over its full height.
        const auto across = std::min (width, 2.0f), down = std::min (height, 2.0f);

        if (button.isConnectedOnLeft())
            g.fillRect (0.0f, 0.0f, across, height);

        if (button.isConnectedOnRight())
            g.fillRect (width - across, 0.0f, across, height);

        if (button.isConnectedOnTop())
            g.fillRect (0.0f, 0.0f, width, down);

        if (button.isConnectedOnBottom())
            g.fillRect (0.0f, height - down, width, down);
    }

    /** A drop shadow under shape, then shape in fill with an outline of fill nudged
        towards contrast. */
    void drawRaised (juce::Graphics& g, const juce::Path& shape, const juce::DropShadow& shadow, juce::Colour fill)
    {
        // The shadow goes first so the fill covers it inside the shape, leaving only the offset
        // part outside visible.
        shadow.drawForPath (g, shape);
        g.setColour (fill);
        g.fillPath (shape);
        // contrasting(0.09) moves the fill slightly towards black or white, which gives a faint
        // edge around the shape.
        g.setColour (fill.contrasting (0.09f));
        g.strokePath (shape, juce::PathStrokeType (2.0f));
    }
}

ModernTheme::ModernTheme (localization::Language uiLanguage)
    : DarkTheme (uiLanguage, 22.0f)
{
    setColours();
    // Desktop-wide listeners see every press and focus change in any window, not only in this
    // theme's components.
    juce::Desktop::getInstance().addFocusChangeListener (this);
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

ModernTheme::~ModernTheme()
{
    // Both registrations are removed here, so the desktop keeps no pointer to the destroyed theme.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void ModernTheme::setColours()
{
    using namespace colourIds;
    const juce::Colour white = juce::Colours::white;
    const juce::Colour transparent (0x00000000);

    setColour (text, juce::Colour (0xff323232));
    setColour (contrast, juce::Colour (0xb2ffffff));
    setColour (accent, juce::Colour (0xffffc531));
    setColour (background, juce::Colour (0xff1e1e1e));
    setColour (darkFill, juce::Colour (0xff121212));
    setColour (backgroundHover, juce::Colour (0xff141414));
    setColour (foregroundHover, juce::Colour (0xffffffff));
    setColour (meterHigh, juce::Colour (0xffff4a4a));
    // The middle meter colour is palette entry 2, the same entry used for the power icon's on
    // state and for the focus outlines.
    setColour (meterMiddle, palette (2));
    setColour (meterLow, juce::Colour (0xff00ad50));

    const auto p0 = palette (0), p1 = palette (1), p2 = palette (2), p3 = palette (3), p4 = palette (4);

    // Alpha 102 of 255 is 40 percent opacity.
    setColour (axisTick, p1.withAlpha (static_cast<juce::uint8> (102)));
    setColour (axisLabel, p1.withAlpha (static_cast<juce::uint8> (102)));
    setColour (levelMeterBackground, p3);
    setColour (levelMeterTrack, p4);
    // Later setColour calls win for the same id, so the juce ids below override any of those ids
    // that setSharedColours sets.
    setSharedColours();

    setColour (juce::Label::textColourId, p1);
    setColour (juce::Label::outlineColourId, transparent);
    setColour (juce::Label::textWhenEditingColourId, p1);
    setColour (juce::Slider::backgroundColourId, transparent);
    setColour (juce::Slider::trackColourId, p4);
    setColour (juce::Slider::rotarySliderOutlineColourId, transparent);
    setColour (juce::Slider::textBoxTextColourId, p1);
    setColour (juce::Slider::textBoxOutlineColourId, p0);
    setColour (juce::TextButton::textColourOffId, p1);
    setColour (juce::TextButton::textColourOnId, p3);
    setColour (juce::TextEditor::textColourId, p1);
    setColour (juce::TextEditor::highlightedTextColourId, p3);
    setColour (juce::CaretComponent::caretColourId, p1);
    setColour (juce::TextEditor::outlineColourId, transparent);
    // Alpha 128 draws the focus outline at half opacity.
    setColour (juce::TextEditor::focusedOutlineColourId, p2.withAlpha (static_cast<juce::uint8> (128)));
    setColour (juce::TextEditor::shadowColourId, transparent);
    setColour (juce::ComboBox::textColourId, p1);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::buttonColourId, p0);
    setColour (juce::ComboBox::arrowColourId, p1);
    setColour (juce::ComboBox::focusedOutlineColourId, p2.withAlpha (static_cast<juce::uint8> (128)));
    setColour (juce::ListBox::backgroundColourId, p4);
    setColour (juce::ListBox::outlineColourId, transparent);
    // 204 of 255 is 80 percent opacity; the menu background's 252 is nearly opaque.
    setColour (juce::PopupMenu::textColourId, p1.withAlpha (static_cast<juce::uint8> (204)));
    // contrasting(1.0) yields black or white, whichever stands out more against the given colour.
    setColour (juce::PopupMenu::headerTextColourId, p3.contrasting (1.0f));
    setColour (juce::PopupMenu::backgroundColourId, p4.withAlpha (static_cast<juce::uint8> (252)));
    setColour (juce::PopupMenu::highlightedTextColourId, p2.contrasting (1.0f));
    setColour (juce::TabbedButtonBar::tabOutlineColourId, p3);
    setColour (juce::TooltipWindow::backgroundColourId, p4);
    setColour (juce::TooltipWindow::textColourId, white);
    setColour (juce::TooltipWindow::outlineColourId, white);
    // Called last, so the file browser colours override any of the same ids set above.
    setFileBrowserColours();
}

bool ModernTheme::hasKeyboardFocusFromKeys (const juce::Component& component)
{
    // Both checks are needed: the property stays true after the focus leaves, and
    // hasKeyboardFocus(false) ignores focus held by a child.
    return component.hasKeyboardFocus (false) && static_cast<bool> (component.getProperties()[focusFromKeysProperty]);
}

void ModernTheme::globalFocusChanged (juce::Component* focusedComponent)
{
    // Focus that follows a press on the component or inside it came from the mouse;
    // any other from the keyboard.
    if (focusedComponent != nullptr)
    {
        // lastPressed is a SafePointer, so a component deleted since its press reads as null and
        // counts as no press.
        auto* pressed = lastPressed.getComponent();
        // A press inside the focused component also counts as a press, because isParentOf checks
        // whether the focused component is an ancestor of the pressed one.
        const auto byPress = pressed != nullptr && (pressed == focusedComponent || focusedComponent->isParentOf (pressed));
        // Set on the newly focused component only; the component that lost focus keeps its value,
        // which hasKeyboardFocusFromKeys masks by also checking the focus.
        focusedComponent->getProperties().set (focusFromKeysProperty, ! byPress);
    }

    // Cleared even when nothing gains focus, so a press explains only the first focus change that
    // follows it.
    lastPressed = nullptr;
}

void ModernTheme::mouseDown (const juce::MouseEvent& event)
{
    lastPressed = event.eventComponent;

    // Cleared at once, so a component that already holds keyboard focus loses its ring as soon as
    // it is clicked, even when no focus change follows.
    if (event.eventComponent != nullptr)
        event.eventComponent->getProperties().set (focusFromKeysProperty, false);
}

juce::Colour ModernTheme::adjustedBackground (juce::Colour colour, juce::Component& component) const
{
    // The pressed state is always false here; draw methods that know it call
    // adjustBackgroundColour directly.
    return adjustBackgroundColour (colour, isHovered (component), component.isEnabled(), false);
}

juce::Colour ModernTheme::adjustedForeground (juce::Colour colour, juce::Component& component) const
{
    return adjustForegroundColour (colour, isHovered (component), component.isEnabled(), false);
}

void ModernTheme::drawBackground (juce::Graphics& g, int width, int height)
{
    // Empty or negative areas draw nothing; most draw methods below return early in the same way.
    if (width <= 0 || height <= 0)
        return;

    g.setColour (palette (3));
    g.fillRect (0, 0, width, height);
}

void ModernTheme::drawHeader (juce::Graphics& g, int width, int height, int nameAreaWidth,
                              const juce::String& productName, const juce::String& trackName, juce::Colour trackColour)
{
    if (width <= 0 || height <= 0)
        return;

    g.setColour (palette (1).withAlpha (1.0f));
    g.setFont (getHeaderFont());

    // Without a track name only the product name is drawn, 6 pixels lower than in the two-line
    // layout (y 17 against 11).
    if (trackName.isEmpty())
    {
        g.drawFittedText (productName, 56, 17, width - 48, height - 1, juce::Justification::topLeft, 1);
        return;
    }

    const auto nameWidth = nameAreaWidth - 48, nameHeight = height - 6;
    // Indent and drop are clamped to the name area; e.g. nameAreaWidth 58 gives nameWidth 10, so
    // the indent is 10 and the track name gets zero width.
    const auto indent = std::min (nameWidth, 12), drop = std::min (nameHeight, 20);
    const juce::Colour trackNameColour (0x66ffffff);
    g.drawFittedText (productName, 56, 11, nameWidth, nameHeight, juce::Justification::topLeft, 1);

    g.setColour (trackNameColour);
    // 14 points, scaled by the theme's font scale.
    g.setFont (getHeaderFont().withHeight (14.0f * getFontScale()));
    g.drawFittedText (trackName, 56 + indent, 11 + drop, nameWidth - indent, nameHeight - drop, juce::Justification::topLeft, 1);

    // Three 2-pixel bars of heights 5, 8 and 3, bottom-aligned at y 8, then moved to (56, 34) in
    // the indent left of the track name.
    juce::RectangleList<float> mark;
    mark.add (0.0f, 3.0f, 2.0f, 5.0f);
    mark.add (3.0f, 0.0f, 2.0f, 8.0f);
    mark.add (6.0f, 5.0f, 2.0f, 3.0f);
    mark.offsetAll (56.0f, 34.0f);
    // A fully transparent track colour falls back to the track name's colour.
    g.setColour (trackColour.getAlpha() != 0 ? trackColour : trackNameColour);
    g.fillRectList (mark);
}

int ModernTheme::getMargin() const
{
    return 16;
}

juce::Colour ModernTheme::adjustForegroundColour (juce::Colour colour, bool highlighted, bool enabled, bool down) const
{
    // Qualified with BaseTheme, so any override in between, such as one in the dark theme, is
    // bypassed.
    return BaseTheme::adjustForegroundColour (colour, highlighted, enabled, down);
}

void ModernTheme::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& scrollBar, int width, int height, int buttonDirection,
                                       bool, bool highlighted, bool down)
{
    if (width <= 0 || height <= 0)
        return;

    // The inset grows from 0.7 to 1.2 pixels when hovered or pressed, and the fill shrinks by that
    // much, half on each side.
    const auto inset = highlighted || down ? 1.2f : 0.7f;
    g.setColour (adjustForegroundColour (palette (1), highlighted, scrollBar.isEnabled(), false));
    g.fillRect (inset * 0.5f, inset * 0.5f, static_cast<float> (width) - inset, static_cast<float> (height) - inset);
    drawScrollbarCaret (g, width, height, buttonDirection, palette (1));
}

void ModernTheme::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                        bool highlighted, bool down)
{
    const auto width = static_cast<float> (button.getWidth()), height = static_cast<float> (button.getHeight());

    if (width <= 0.0f || height <= 0.0f)
        return;

    // Seams are painted first, 20 percent darker. The shape below is trimmed by 0.75 on connected
    // sides, so about 1.25 pixels of each 2-pixel strip stays visible between neighbours.
    g.setColour (backgroundColour.darker (0.2f));
    fillConnectedEdges (g, button, width, height);

    const auto inset = [] (bool connected) { return connected ? 0.75f : 0.0f; };
    const auto area = juce::Rectangle<float> (width, height)
                          .withTrimmedLeft (inset (button.isConnectedOnLeft()))
                          .withTrimmedRight (inset (button.isConnectedOnRight()))
                          .withTrimmedTop (inset (button.isConnectedOnTop()))
                          .withTrimmedBottom (inset (button.isConnectedOnBottom()));
    const auto shape = drawing::buttonShape (button, area, cornerSize);
    g.setColour (adjustBackgroundColour (backgroundColour, highlighted, button.isEnabled(), down));
    g.fillPath (shape);

    // Pressed buttons get an inset shadow: gradients darken the top 8 and the left 4 pixels, both
    // clipped to the shape.
    if (down)
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x33000000), 0.0f, juce::Colour (0x00000000), 8.0f));
        g.fillPath (shape);
        g.setGradientFill (juce::ColourGradient::horizontal (juce::Colour (0x1a000000), 0.0f, juce::Colour (0x00000000), 4.0f));
        g.fillPath (shape);
    }

    // Only focus gained from the keyboard draws the ring, so a clicked button shows none.
    if (hasKeyboardFocusFromKeys (button))
    {
        g.setColour (palette (3).contrasting (1.0f));
        g.strokePath (shape, juce::PathStrokeType (2.0f), drawing::focusRingTransform (width, height));
    }
}

juce::Font ModernTheme::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (15.0f * getFontScale());
}

void ModernTheme::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    // Restores the graphics state at scope end, so the pressed offset below does not carry over
    // into later drawing.
    const juce::Graphics::ScopedSaveState savedState (g);
    // The colour comes from the theme table rather than from the button's own colours, chosen by
    // toggle state.
    const auto colour = getThemeColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (adjustForegroundColour (colour, highlighted, button.isEnabled(), down));

    // A quarter-pixel shift down and right gives pressed text a sunken look.
    if (down)
        g.addTransform (juce::AffineTransform::translation (0.25f, 0.25f));

    // 4 pixels of padding on each side, clamped to zero for buttons under 8 pixels; the text may
    // squeeze to 95 percent of its width before being cut.
    g.drawFittedText (button.getButtonText(), 4, 4, std::max (button.getWidth() - 8, 0), std::max (button.getHeight() - 8, 0),
                      juce::Justification::centred, 1, 0.95f);
}

juce::Colour ModernTheme::powerIconColour (juce::ToggleButton& button, bool, bool) const
{
    // On uses palette entry 2, off uses entry 1 at half brightness; hover and enabled state come
    // from the button itself, so the two bool arguments are unused.
    const auto colour = button.getToggleState() ? palette (2) : palette (1).withMultipliedBrightness (0.5f);
    return adjustedForeground (colour, button);
}

juce::Colour ModernTheme::tickBoxColour (juce::Component& component, bool, bool, bool) const
{
    return adjustedForeground (palette (1), component);
}

void ModernTheme::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;

    g.setColour (getThemeColour (juce::PopupMenu::backgroundColourId));
    // Only the rounded shape is filled, so the corners outside it stay unpainted.
    g.fillPath (roundedRectangle ({ static_cast<float> (width), static_cast<float> (height) }));
}

void ModernTheme::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                                int buttonW, int buttonH, juce::ComboBox& box)
{
    if (width <= 0 || height <= 0)
        return;

    // isMouseOver(true) also counts the mouse over the box's child components as hover.
    g.setColour (adjustBackgroundColour (getThemeColour (juce::ComboBox::backgroundColourId), box.isMouseOver (true), box.isEnabled(), isButtonDown));
    g.fillPath (roundedRectangle ({ static_cast<float> (width), static_cast<float> (height) }));
    drawComboBoxOutline (g, width, height, box);
    drawComboBoxArrows (g, juce::Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat(), box);
}

void ModernTheme::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (adjustedBackground (findColourOrBlack (label, juce::Label::backgroundColourId), label));
    g.fillPath (roundedRectangle (label.getLocalBounds().toFloat()));
    drawLabelText (g, label);
}

void ModernTheme::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (width <= 0 || height <= 0)
        return;

    g.setColour (adjustedBackground (findColourOrBlack (editor, juce::TextEditor::backgroundColourId), editor));
    g.fillPath (roundedRectangle ({ static_cast<float> (width), static_cast<float> (height) }));
}

void ModernTheme::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (width <= 0 || height <= 0)
        return;

    const auto w = static_cast<float> (width), h = static_cast<float> (height);

    // Focused: a 2-pixel outline contrasting with the background, inset by 1 so the whole stroke
    // stays inside. Unfocused: a 1-pixel outline on the edge in the outline colour, which this
    // theme sets to transparent.
    if (editor.hasKeyboardFocus (false))
    {
        g.setColour (findColourOrBlack (editor, juce::TextEditor::backgroundColourId).contrasting (1.0f));
        g.strokePath (roundedRectangle ({ 1.0f, 1.0f, w - 2.0f, h - 2.0f }), juce::PathStrokeType (2.0f));
    }
    else
    {
        g.setColour (findColourOrBlack (editor, juce::TextEditor::outlineColourId));
        g.strokePath (roundedRectangle ({ w, h }), juce::PathStrokeType (1.0f));
    }
}

void ModernTheme::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    if (w <= 0 || h <= 0)
        return;

    const auto fw = static_cast<float> (w), fh = static_cast<float> (h);
    juce::Path corner;
    // The right angle is at the origin with legs running left and up; translating by (w, h) moves
    // it into the bottom-right corner.
    corner.addTriangle (-fw, 0.0f, 0.0f, -fh, 0.0f, 0.0f);

    g.setColour (adjustForegroundColour (palette (1), isMouseOver || isMouseDragging, true, false));
    g.fillPath (corner, juce::AffineTransform::translation (fw, fh));
    g.setColour (palette (4));
    // The same triangle at 40 percent, moved to 82.5 percent of the size. With w = 20 its right
    // angle sits at 16.5 and its legs reach 8.5, so a smaller triangle in entry 4 lies inside the
    // first.
    g.fillPath (corner, juce::AffineTransform::scale (0.4f).translated (0.825f * fw, 0.825f * fh));
}

juce::Rectangle<int> ModernTheme::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    // Measured in black; only its size matters here, and drawTooltip builds it again in the text
    // colour.
    const auto layout = tooltipLayout (tipText, juce::Colours::black);
    // Rounded up to whole pixels, plus 16 pixels of horizontal and 12 of vertical padding.
    const auto w = static_cast<int> (std::ceil (layout.getWidth())) + 16;
    const auto h = static_cast<int> (std::ceil (layout.getHeight())) + 12;
    const auto centre = parentArea.getCentre();
    // The tip goes to the side away from the parent's centre. E.g. with the centre at x 500, a
    // pointer at x 700 and w 200, x is 700 − 200 − 12 = 488. In the left half it sits 24 to the
    // right; vertically it sits 6 above or below.
    const auto x = screenPos.x > centre.x ? screenPos.x - w - 12 : screenPos.x + 24;
    const auto y = screenPos.y > centre.y ? screenPos.y - h - 6 : screenPos.y + 6;
    // constrainedWithin shifts the box into the parent area and shrinks it only where it is
    // larger.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void ModernTheme::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;

    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    g.setColour (getThemeColour (juce::TooltipWindow::backgroundColourId));
    g.fillPath (roundedRectangle ({ w, h }));
    g.setColour (getThemeColour (juce::TooltipWindow::outlineColourId));
    // Inset by 1 so the 2-pixel stroke lies inside the window; sizes are clamped to zero for
    // windows 2 pixels or smaller.
    g.strokePath (roundedRectangle ({ 1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f) }), juce::PathStrokeType (2.0f));
    // The same layout as in getTooltipBounds, now in the text colour, centred in the whole window.
    tooltipLayout (text, getThemeColour (juce::TooltipWindow::textColourId)).draw (g, { w, h });
}

void ModernTheme::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (width <= 0 || height <= 0)
        return;

    const auto track = findColourOrBlack (slider, juce::Slider::trackColourId);
    const auto fill = adjustedBackground (getThemeColour (juce::Slider::rotarySliderFillColourId), slider);
    const auto fx = static_cast<float> (x), fy = static_cast<float> (y);

    if (slider.isVertical())
    {
        // width / 2 is integer division, so an odd width puts the centre on the lower pixel; the
        // 4-pixel track is centred on it.
        const auto left = fx + static_cast<float> (width / 2) - 2.0f;
        g.setColour (track);
        g.fillRect (left, fy, 4.0f, static_cast<float> (height));
        g.setColour (fill);
        // The fill runs from the thumb down to the bottom of the track: y 10, height 100 and
        // sliderPos 40 fill from 40 to 110.
        g.fillRect (left, sliderPos, 4.0f, static_cast<float> (height) - sliderPos + fy);
    }
    else
    {
        const auto top = fy + static_cast<float> (height / 2) - 2.0f;
        g.setColour (track);
        g.fillRect (fx, top, static_cast<float> (width), 4.0f);
        g.setColour (fill);
        // The fill runs from the left end to the thumb: x 10 and sliderPos 60 give 50 pixels.
        g.fillRect (fx, top, sliderPos - fx, 4.0f);
    }
}

void ModernTheme::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                         juce::Slider& slider)
{
    // Other styles, such as two- or three-value sliders, use the older look and feel's thumb.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // Half the thumb's short side is the base thumb radius less 7, so a radius of 15 gives 8 and a
    // radius of 7 or less draws no thumb.
    const auto half = static_cast<float> (getSliderThumbRadius (slider) - 7);

    if (width <= 0 || height <= 0 || half <= 0.0f)
        return;

    const auto vertical = style == juce::Slider::LinearVertical;
    const auto centre = vertical ? juce::Point<float> (static_cast<float> (x + width / 2), sliderPos)
                                 : juce::Point<float> (sliderPos, static_cast<float> (y + height / 2));
    // Vertical thumbs are 4 by 2 halves and horizontal ones 2 by 3 halves; with half 8 a
    // horizontal thumb is 16 by 24, centred on the value.
    const auto body = vertical ? juce::Rectangle<float> (-2.0f * half, -half, 4.0f * half, 2.0f * half)
                               : juce::Rectangle<float> (-half, -1.5f * half, 2.0f * half, 3.0f * half);
    juce::Path thumb;
    thumb.addRoundedRectangle (body + centre, 6.0f);

    drawRaised (g, thumb, juce::DropShadow (juce::Colour (0x80000000), 4, { 0, 4 }),
                adjustedBackground (findColourOrBlack (slider, juce::Slider::thumbColourId), slider));

    // A 12-pixel index mark across the thumb at the value, 2 pixels thick, centred on the track.
    const auto mark = vertical ? juce::Rectangle<float> (static_cast<float> (x + (width - 12) / 2), sliderPos - 1.0f, 12.0f, 2.0f)
                               : juce::Rectangle<float> (sliderPos - 1.0f, static_cast<float> (y + (height - 12) / 2), 2.0f, 12.0f);
    g.setColour (adjustedForeground (palette (1), slider));
    g.drawRect (mark, 1.0f);
}

void ModernTheme::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // A radius of zero or less draws nothing at all.
    const auto radius = static_cast<float> (rotaryRadius (width, height));

    if (radius <= 0.0f)
        return;

    // The ring is four pixels thick; knobs too small for it are drawn without one.
    const auto hasRing = radius > 4.0f;
    // The inner proportion for the pie segments: radius 20 gives 0.8, so the ring spans 16 to 20
    // pixels from the centre.
    const auto inner = hasRing ? 1.0f - 4.0f / radius : 1.0f;
    const juce::Point<float> centre (static_cast<float> (x + width / 2), static_cast<float> (y + height / 2));
    // The value's angle, linear between the start and end angles.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    if (hasRing)
    {
        const auto circle = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
        juce::Path value, rest;
        // The value part runs from the start angle to the current angle in the fill colour; the
        // rest runs on to the end angle in the track colour.
        value.addPieSegment (circle, rotaryStartAngle, angle, inner);
        rest.addPieSegment (circle, angle, rotaryEndAngle, inner);
        g.setColour (adjustedBackground (getThemeColour (juce::Slider::rotarySliderFillColourId), slider));
        g.fillPath (value);
        g.setColour (findColourOrBlack (slider, juce::Slider::trackColourId));
        g.fillPath (rest);
    }

    // The knob is 70 percent of the ring's inner diameter: radius 20 gives 2 × 20 × 0.8 × 0.7 =
    // 22.4 pixels.
    const auto knobDiameter = 2.0f * radius * inner * 0.7f;
    juce::Path knob;
    knob.addEllipse (juce::Rectangle<float> (knobDiameter, knobDiameter).withCentre (centre));
    drawRaised (g, knob, juce::DropShadow (juce::Colour (0xb0000000), 8, { 0, 2 }),
                adjustedBackground (findColourOrBlack (slider, juce::Slider::thumbColourId), slider));

    // Disabled knobs show no pointer.
    if (! slider.isEnabled())
        return;

    // The pointer is built pointing up, with its base half a radius above the centre and its tip
    // 7.254 further up.
    const auto tip = -0.5f * radius;
    juce::Path pointer;
    pointer.addTriangle (-6.2f, tip, 0.0f, tip - 7.254f, 6.2f, tip);
    g.setColour (adjustedForeground (palette (1), slider));
    // Rotated to the value angle, then scaled to 65 percent, which also pulls its base in to 0.325
    // radius, then moved to the knob's centre.
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).scaled (0.65f).translated (centre));
}

} // namespace rimo::gui
