#pragma once

// Helpers of the GUI tests: a typeface folder the tests control, and images to
// probe.

#include "framework/values/Localization.h"
#include "gui/themes/ColourIds.h"
#include "gui/themes/DarkTheme.h"
#include "gui/themes/ModernTheme.h"
#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedTestFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace rimo::test
{

/** The application-data roots point at an empty folder for the object's life, so
    a theme made meanwhile finds no typeface files unless the test adds them.
    Message thread; allocates. */
class ScopedTypefaceFolder
{
public:
    /** Copies fontFile into the typeface folder under fileName. */
    void add (const juce::File& fontFile, const juce::String& fileName) const
    {
        auto target = root.get().getChildFile ("Rimo Digital/Typefaces").getChildFile (fileName);
        target.getParentDirectory().createDirectory();
        fontFile.copyFileTo (target);
    }

    /** Writes text under fileName into the typeface folder. */
    void write (const juce::String& fileName, const juce::String& text) const
    {
        root.write ("Rimo Digital/Typefaces/" + fileName, text);
    }

private:
    ScopedTestFolder root;
    ScopedApplicationDataRoots roots { { root.path(), root.path() } };
};

/** A theme of type Theme in English, made over an empty typeface folder, for a
    test fixture. */
template <typename Theme>
struct ThemeTest : ::testing::Test
{
    ScopedTypefaceFolder noTypefaces;
    Theme theme { localization::Language::English };

    /** Palette colour 0x2001000 + index of the theme. */
    juce::Colour palette (int index) const { return theme.getThemeColour (gui::colourIds::text + index); }
};

/** A transparent width x height image that draw paints into. */
inline juce::Image drawnImage (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

/** Writes image as PNG into the build folder (the working directory of the tests)
    under name, for a person to look at. */
inline void saveForViewing (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

/** component rendered at scale 1 into an ARGB image of its size. Message thread. */
inline juce::Image render (juce::Component& component)
{
    // An opaque component's snapshot is RGB; probes compare ARGB colours.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f)
        .convertedToFormat (juce::Image::ARGB);
}

/** clicks presses and releases of the left mouse button at position (in
    component's coordinates) through the window of component, which must be on the
    desktop, as the window system would deliver them; two make a double-click, as
    their time stamps are 20 ms apart. Message thread. */
inline void click (juce::Component& component, juce::Point<float> position, int clicks = 1)
{
    auto* peer = component.getPeer();
    const auto inPeer = peer->globalToLocal (component.localPointToGlobal (position));
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::ModifierKeys buttons) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        time += 20;
    };

    for (int i = 0; i < clicks; ++i)
    {
        send (juce::ModifierKeys::leftButtonModifier);
        send (juce::ModifierKeys());
    }
}

/** Success when every channel of actual is within tolerance of expected; the
    premultiplied images round translucent channels by a step or two. */
inline ::testing::AssertionResult isNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "0x" << actual.toDisplayString (true) << " is not near 0x" << expected.toDisplayString (true);
}

/** One of the toolkit's themes, made on demand for a table of cases. */
struct ThemeMaker
{
    const char* name;
    std::unique_ptr<gui::BaseTheme> (*make)();
};

/** The dark and the modern theme, in English. */
inline std::vector<ThemeMaker> bothThemes()
{
    return {
        { "Dark", []() -> std::unique_ptr<gui::BaseTheme> { return std::make_unique<gui::DarkTheme> (localization::Language::English); } },
        { "Modern", []() -> std::unique_ptr<gui::BaseTheme> { return std::make_unique<gui::ModernTheme> (localization::Language::English); } },
    };
}

/** The ways a theme reaches a component shown inside parent: installed as the
    desktop's default look before the component is made, set on parent before it
    is made, or set on parent after it was added. */
enum class LookArrival
{
    asDefault,
    onParentBefore,
    onParentAfter
};

inline const char* describe (LookArrival arrival)
{
    switch (arrival)
    {
        case LookArrival::asDefault: return "as the default look";
        case LookArrival::onParentBefore: return "on the parent before";
        case LookArrival::onParentAfter: return "on the parent after";
    }

    return "";
}

/** Brings look to parent as arrival says around make (which builds the components
    under parent), and takes it away again when it goes. Message thread. */
class ScopedLook
{
public:
    ScopedLook (juce::Component& parentToStyle, juce::LookAndFeel& look, LookArrival arrival, const std::function<void()>& make)
        : parent (parentToStyle)
    {
        if (arrival == LookArrival::asDefault)
            juce::LookAndFeel::setDefaultLookAndFeel (&look);
        else if (arrival == LookArrival::onParentBefore)
            parent.setLookAndFeel (&look);

        make();

        if (arrival == LookArrival::onParentAfter)
            parent.setLookAndFeel (&look);
    }

    ~ScopedLook()
    {
        parent.setLookAndFeel (nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    ScopedLook (const ScopedLook&) = delete;
    ScopedLook& operator= (const ScopedLook&) = delete;

private:
    juce::Component& parent;
};

/** Relative luminance (Rec. 709 weights on the stored channels), 0 to 1. */
inline float luminance (juce::Colour colour)
{
    return 0.2126f * colour.getFloatRed() + 0.7152f * colour.getFloatGreen() + 0.0722f * colour.getFloatBlue();
}

/** How far the pixel of area in image that differs most from fill stands out from
    it, in luminance: for an area holding text on fill, the text's contrast. */
inline float strongestContrast (const juce::Image& image, juce::Rectangle<int> area, juce::Colour fill)
{
    float strongest = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            strongest = std::max (strongest, std::abs (luminance (image.getPixelAt (x, y)) - luminance (fill)));

    return strongest;
}

/** The least luminance difference that keeps text readable on its box. */
constexpr float readableContrast = 0.4f;

/** The WCAG relative luminance of an opaque colour: its sRGB channels made
    linear, then weighted. */
inline double relativeLuminance (juce::Colour colour)
{
    const auto linear = [] (float stored) {
        const auto channel = static_cast<double> (stored);
        return channel <= 0.04045 ? channel / 12.92 : std::pow ((channel + 0.055) / 1.055, 2.4);
    };

    return 0.2126 * linear (colour.getFloatRed()) + 0.7152 * linear (colour.getFloatGreen()) + 0.0722 * linear (colour.getFloatBlue());
}

/** The WCAG contrast ratio of two opaque colours, 1 to 21. */
inline double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto first = relativeLuminance (a);
    const auto second = relativeLuminance (b);
    return (std::max (first, second) + 0.05) / (std::min (first, second) + 0.05);
}

/** The pixel of area in image whose contrast ratio with fill is highest: for an
    area holding text on fill, the text's own colour where a stroke covers a
    pixel fully. */
inline juce::Colour mostContrastingPixel (const juce::Image& image, juce::Rectangle<int> area, juce::Colour fill)
{
    auto strongest = fill;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto pixel = image.getPixelAt (x, y); contrastRatio (pixel, fill) > contrastRatio (strongest, fill))
                strongest = pixel;

    return strongest;
}

/** The least contrast ratio WCAG asks of normal text. */
constexpr double readableTextContrastRatio = 4.5;

} // namespace rimo::test
