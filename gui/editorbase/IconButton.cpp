/*
 * Paints the button from one area: first the background, then a caret box cut from the right, an
 * icon box and, with the text style, a text box. The boxes are centred as a group when their total
 * is narrower than the area. drawIcon and drawCaret recolour copies of black vector drawings to
 * the foreground colour. mouseDown and mouseUp send a press in the caret strip, half the height
 * wide, to the dropdown listener and keep it from becoming a click.
 */
#include "gui/editorbase/IconButton.h"

#include "gui/themes/BaseTheme.h"
#include "gui/themes/Icons.h"

#include <algorithm>
#include <cmath>

namespace rimo::gui
{
namespace
{
    // This colour is used for the caret only while the button is enabled; a disabled caret takes
    // the foreground colour.
    const juce::Colour enabledCaretColour (0xff8b0000);
    constexpr float caretSpacing = 6.0f;
    // The content moves this many pixels right and down while pressed.
    constexpr float pressedShift = 0.25f;

    float fontScaleOf (juce::LookAndFeel& lookAndFeel)
    {
        auto* theme = dynamic_cast<BaseTheme*> (&lookAndFeel);
        // Any other look-and-feel gives scale 1, which means a 15-pixel font.
        return theme != nullptr ? theme->getFontScale() : 1.0f;
    }

    /** The area a drawable is laid out in: a composite's content area, else its bounds. */
    juce::Rectangle<float> canvasOf (const juce::Drawable& drawable)
    {
        if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
            return composite->getContentArea();

        return drawable.getLocalBounds().toFloat();
    }

    /** Removes up to amount from the left of area, never more than it has. */
    void trimLeft (juce::Rectangle<float>& area, float amount)
    {
        area.removeFromLeft (std::min (area.getWidth(), amount));
    }
}

IconButton::IconButton (const juce::String& buttonName, const juce::String& tooltip)
    : juce::TextButton (buttonName, tooltip),
      font (15.0f * fontScaleOf (getLookAndFeel())),
      caret (createIcon (Icon::CaretDown))
{
}

IconButton::~IconButton() = default;

std::unique_ptr<IconButton> makeIconButton (const juce::String& name)
{
    return std::make_unique<IconButton> (name, juce::String());
}

void IconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    icon = std::move (newIcon);
    repaint();
}

void IconButton::setIconInset (float fraction)
{
    iconInset = fraction;
    repaint();
}

void IconButton::setStyleFlags (int newFlags) noexcept
{
    styleFlags = newFlags;
}

void IconButton::setDropdownListener (juce::Button::Listener* listener) noexcept
{
    dropdownListener = listener;
}

float IconButton::getIconSize (juce::Rectangle<float> area) const
{
    if (icon == nullptr)
        return 0.0f;

    const auto canvas = canvasOf (*icon);

    if (canvas.getWidth() <= 0.0f || canvas.getHeight() <= 0.0f)
        return 0.0f;

    // For example, an area of 30 x 20 and a canvas of 24 x 12 give min (20 / 12, 30 / 24) = 1.25,
    // so the icon is 1.25 x 24 = 30 wide.
    return std::min (area.getHeight() / canvas.getHeight(), area.getWidth() / canvas.getWidth()) * canvas.getWidth();
}

bool IconButton::isInCaretArea (int x) const noexcept
{
    // The height is halved as an integer: a 100 x 25 button with a dropdown listener has its caret
    // area at x > 88.
    return dropdownListener != nullptr && hasStyle (dropdownStyle) && x > getWidth() - getHeight() / 2;
}

void IconButton::mouseDown (const juce::MouseEvent& event)
{
    if (isEnabled() && isInCaretArea (event.x))
    {
        // The listener hears the press itself and TextButton never sees it, so no click follows.
        dropdownListener->buttonClicked (this);
        return;
    }

    juce::TextButton::mouseDown (event);
}

void IconButton::mouseUp (const juce::MouseEvent& event)
{
    // A press that went to the dropdown listener ends without a click.
    if (isInCaretArea (juce::roundToInt (event.mouseDownPosition.x)))
        return;

    juce::TextButton::mouseUp (event);
}

juce::Colour IconButton::foregroundColour (bool highlighted, bool down) const
{
    // A toggled-on button uses its on colour unadjusted.
    if (getToggleState())
        return findColourOrBlack (*this, textColourOnId);

    const auto colour = findColourOrBlack (*this, textColourOffId);

    if (auto* theme = dynamic_cast<BaseTheme*> (&getLookAndFeel()))
        return theme->adjustForegroundColour (colour, highlighted, isEnabled(), down);

    return colour;
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const juce::Graphics::ScopedSaveState savedState (g);

    if (! hasStyle (noBackgroundStyle))
        getLookAndFeel().drawButtonBackground (g, *this, findColourOrBlack (*this, getToggleState() ? buttonOnColourId : buttonColourId),
                                               highlighted, down);

    const auto width = static_cast<float> (getWidth()), height = static_cast<float> (getHeight());
    // For example, height 24, width 100 and inset 0.25 give a margin of 6 and an area at 6, 6, 88
    // x 12.
    const auto margin = height * iconInset;
    juce::Rectangle<float> area (margin, margin, std::max (0.0f, width - 2.0f * margin), std::max (0.0f, height - 2.0f * margin));

    if (down)
        g.addTransform (juce::AffineTransform::translation (pressedShift, pressedShift));

    const auto iconWidth = getIconSize (area);
    const auto textWidth = hasStyle (textStyle) ? std::ceil (font.getStringWidthFloat (getButtonText())) : 0.0f;
    const auto caretWidth = hasStyle (dropdownStyle) ? height * 0.5f : 0.0f;
    // The gap separates icon and text only when both are present.
    const auto gap = hasStyle (textStyle) && iconWidth > 0.0f ? margin : 0.0f;
    const auto contentWidth = iconWidth + gap + textWidth + caretWidth;

    // Continuing the example: a 12-wide icon, no text and a 12-wide caret give content 24, so 32
    // is cut from each side, leaving x 38, 24 wide. The caret box then keeps 6 of its 12 after the
    // spacing trim, and the icon box gets the other 12.
    if (area.getWidth() > contentWidth)
    {
        const auto pad = (area.getWidth() - contentWidth) * 0.5f;
        trimLeft (area, pad);
        area.removeFromRight (std::min (area.getWidth(), pad));
    }

    auto caretBox = area.removeFromRight (std::min (area.getWidth(), caretWidth));
    trimLeft (caretBox, caretSpacing);
    // Without the text style, the icon box is all that remains, leftover space included.
    auto iconBox = area;

    const auto colour = foregroundColour (highlighted, down);
    g.setColour (colour);

    if (hasStyle (textStyle))
    {
        iconBox = area.removeFromLeft (std::min (area.getWidth(), iconWidth));
        trimLeft (area, gap);
        g.setFont (font);
        // The text is drawn on one line and squeezed horizontally to 95 percent at most.
        g.drawFittedText (getButtonText(), area.toNearestIntEdges(), juce::Justification::centred, 1, 0.95f);
    }

    drawIcon (g, iconBox, colour);

    if (hasStyle (dropdownStyle))
        drawCaret (g, caretBox, colour);
}

void IconButton::drawIcon (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour) const
{
    // Only a DrawableComposite icon is drawn, placed by its content area.
    auto* composite = dynamic_cast<juce::DrawableComposite*> (icon.get());

    if (composite == nullptr)
        return;

    const auto canvas = composite->getContentArea();

    if (canvas.getWidth() <= 0.0f || canvas.getHeight() <= 0.0f)
        return;

    // The icon is scaled to fit the box keeping its aspect, then centred. For example, a 24 x 24
    // canvas at 0, 0 in a 12 x 12 box at 38, 6 gets scale 0.5, left 38, top 6.
    const auto scale = std::min (box.getWidth() / canvas.getWidth(), box.getHeight() / canvas.getHeight());
    const auto left = box.getX() + (box.getWidth() - canvas.getWidth() * scale) * 0.5f;
    const auto top = box.getY() + (box.getHeight() - canvas.getHeight() * scale) * 0.5f;
    const auto placement = juce::AffineTransform::translation (-canvas.getX(), -canvas.getY()).scaled (scale).translated (left, top);

    // Black needs no recolouring, so the stored icon is drawn without a copy.
    if (colour == juce::Colours::black)
    {
        composite->draw (g, 1.0f, placement);
        return;
    }

    // A copy is recoloured so the stored icon stays black for the next paint.
    auto recoloured = composite->createCopy();
    recoloured->replaceColour (juce::Colours::black, colour);
    recoloured->draw (g, 1.0f, placement);
}

void IconButton::drawCaret (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour) const
{
    // The caret is copied for the same reason; a disabled caret follows the foreground colour.
    auto recoloured = caret->createCopy();
    recoloured->replaceColour (juce::Colours::black, isEnabled() ? enabledCaretColour : colour);
    recoloured->drawWithin (g, box, juce::RectanglePlacement::centred, 1.0f);
}

} // namespace rimo::gui
