/*
 * Builds a fixed 640 x 420 component that holds one of each control the themes style, placed at
 * set coordinates under a header strip, plus a ShownGallery that puts it on screen in a given
 * look. ShownGallery sets the look first, then adds that look's title-bar buttons, shows the
 * gallery on the desktop and focuses one combo box so focus colours show up in a render. The
 * header and backdrop are painted through gui::BaseTheme only when the look is one; under any
 * other look those two parts paint nothing. A test builds a ShownGallery, calls render with a file
 * name and probes the image it returns.
 */
#pragma once

// One of every standard control the themes draw, on the theme's background under
// its header strip: what the gallery renders show.

#include "gui/editorbase/IconButton.h"
#include "gui/themes/BaseTheme.h"
#include "gui/themes/Icons.h"
#include "tests/gui/GuiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace rimo::test
{

/** The theme's header strip with a product and a track name. */
class HeaderStrip : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        // The dynamic_cast leaves the strip unpainted under a look that is not a BaseTheme; the
        // header is given a fully transparent colour.
        if (auto* theme = dynamic_cast<gui::BaseTheme*> (&getLookAndFeel()))
            theme->drawHeader (g, getWidth(), getHeight(), nameAreaWidth, "Brink", "Vocals", juce::Colour (0x00000000));
    }

    // Handed to drawHeader as the width of the name area: 200 of the gallery's 640 pixels.
    static constexpr int nameAreaWidth = 200;
};

class ThemeGallery : public juce::Component
{
public:
    // The row lambda in resized uses this constant rather than getWidth, so the rows assume the
    // gallery keeps this width.
    static constexpr int width = 640;
    static constexpr int height = 420;
    static constexpr int headerHeight = 48;

    ThemeGallery()
    {
        buttonOff.setButtonText ("Off");
        buttonOn.setButtonText ("On");
        buttonOn.setToggleState (true, juce::dontSendNotification);
        iconButton.setIcon (gui::createIcon (gui::Icon::Undo));
        dropdownButton.setButtonText ("Presets");
        dropdownButton.setStyleFlags (gui::IconButton::textStyle | gui::IconButton::dropdownStyle);

        toggleWithTextOn.setButtonText ("Auto release");
        toggleWithTextOn.setToggleState (true, juce::dontSendNotification);
        toggleWithTextOff.setButtonText ("Off");
        powerOn.setToggleState (true, juce::dontSendNotification);

        for (auto* rotary : { &rotaryEnabled, &rotaryDisabled })
        {
            rotary->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            rotary->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        }

        rotaryEnabled.setValue (3.5);
        // 3.5 on the enabled knob and 10.0, the top of Slider's default 0 to 10 range, on the
        // disabled one, so the two show different positions.
        rotaryDisabled.setValue (10.0);
        rotaryDisabled.setEnabled (false);

        horizontal.setSliderStyle (juce::Slider::LinearHorizontal);
        vertical.setSliderStyle (juce::Slider::LinearVertical);

        for (auto* linear : { &horizontal, &vertical })
        {
            linear->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            linear->setValue (6.0);
        }

        for (auto* box : { &comboFocused, &comboPlain })
        {
            // Item ids start at 1, so "2x" has id 2 and is the text both boxes show.
            box->addItemList ({ "1x", "2x", "4x" }, 1);
            box->setSelectedId (2, juce::dontSendNotification);
            // Needed so that ShownGallery's grabKeyboardFocus can give comboFocused the focus.
            box->setWantsKeyboardFocus (true);
        }

        label.setText ("Label", juce::dontSendNotification);
        scrollBar.setRangeLimits (0.0, 100.0);
        // The thumb spans 20 to 50 of the 0 to 100 range: the arguments are a start and a size.
        scrollBar.setCurrentRange (20.0, 30.0);
        group.setText ("Group");

        tableHeader.addColumn ("Name", 1, 140);
        tableHeader.addColumn ("Folder", 2, 100);
        tableHeader.setSortColumnId (1, true);

        for (auto* child : std::initializer_list<juce::Component*> {
                 &header, &buttonOff, &buttonOn, &iconButton, &dropdownButton, &toggleWithTextOn, &toggleWithTextOff,
                 &powerOn, &powerOff, &rotaryEnabled, &rotaryDisabled, &horizontal, &vertical, &comboFocused,
                 &comboPlain, &label, &scrollBar, &group, &tableHeader, &progressBar })
            addAndMakeVisible (child);

        // Going from zero size to this size calls resized, which lays out every child;
        // titleBarButtons is still empty at this point.
        setSize (width, height);
    }

    /** Makes the title bar buttons of the theme in force; call after setting the look. */
    void addTitleBarButtons()
    {
        // Clearing first means a second call replaces the buttons rather than adding three more;
        // the old ones are destroyed with their unique_ptrs.
        titleBarButtons.clear();

        for (const auto type : { juce::DocumentWindow::minimiseButton, juce::DocumentWindow::maximiseButton,
                                 juce::DocumentWindow::closeButton })
        {
            // The look builds a new button for each type; the vector owns it, so the button lives
            // only as long as the gallery or until the next call.
            titleBarButtons.emplace_back (getLookAndFeel().createDocumentWindowButton (type));
            addAndMakeVisible (*titleBarButtons.back());
        }

        // Without this the new buttons keep zero bounds until the next resize and do not appear.
        resized();
    }

    void paint (juce::Graphics& g) override
    {
        if (auto* theme = dynamic_cast<gui::BaseTheme*> (&getLookAndFeel()))
            theme->drawBackground (g, getWidth(), getHeight());
    }

    void resized() override
    {
        header.setBounds (0, 0, getWidth(), headerHeight);

        // With width 640 the strip starts at 640 - 72 - 8 = 560, giving three 24-pixel buttons at
        // x 560, 584 and 608, 8 pixels down.
        auto titleBar = juce::Rectangle<int> (getWidth() - 3 * 24 - 8, 8, 3 * 24, 24);

        for (auto& button : titleBarButtons)
            button->setBounds (titleBar.removeFromLeft (24));

        // Each row starts at x 16 and is 608 wide and 28 high.
        const auto row = [] (int y) { return juce::Rectangle<int> (16, y, width - 32, 28); };

        auto buttons = row (64);
        buttonOff.setBounds (buttons.removeFromLeft (80));
        // Each control is cut from the row and then shifted, so the gaps grow: buttonOff covers 16
        // to 96, buttonOn 104 to 184, iconButton 200 to 228, dropdownButton 244 to 364 and label
        // 380 to 480.
        buttonOn.setBounds (buttons.removeFromLeft (80).translated (8, 0));
        iconButton.setBounds (buttons.removeFromLeft (28).translated (24, 0));
        dropdownButton.setBounds (buttons.removeFromLeft (120).translated (40, 0));
        label.setBounds (buttons.removeFromLeft (100).translated (56, 0));

        auto toggles = row (104);
        toggleWithTextOn.setBounds (toggles.removeFromLeft (150));
        toggleWithTextOff.setBounds (toggles.removeFromLeft (100));
        powerOn.setBounds (toggles.removeFromLeft (28));
        // Shifted 8 pixels to the right, like buttonOn, so the two power toggles do not touch.
        powerOff.setBounds (toggles.removeFromLeft (28).translated (8, 0));

        rotaryEnabled.setBounds (16, 144, 72, 72);
        rotaryDisabled.setBounds (96, 144, 72, 72);
        vertical.setBounds (184, 144, 32, 120);
        horizontal.setBounds (232, 160, 200, 32);
        scrollBar.setBounds (448, 144, 20, 120);
        comboFocused.setBounds (232, 208, 96, 26);
        comboPlain.setBounds (336, 208, 96, 26);

        group.setBounds (16, 280, 200, 120);
        tableHeader.setBounds (232, 280, 240, 26);
        progressBar.setBounds (232, 320, 240, 22);
    }

    HeaderStrip header;
    juce::TextButton buttonOff, buttonOn;
    gui::IconButton iconButton { "icon", {} };
    gui::IconButton dropdownButton { "dropdown", {} };
    juce::ToggleButton toggleWithTextOn, toggleWithTextOff, powerOn, powerOff;
    juce::Slider rotaryEnabled, rotaryDisabled, horizontal, vertical;
    juce::ComboBox comboFocused, comboPlain;
    juce::Label label;
    juce::ScrollBar scrollBar { true };
    juce::GroupComponent group;
    juce::TableHeaderComponent tableHeader;
    // Must be declared before progressBar: the bar keeps a reference to this value, and members
    // are built in declaration order.
    double progress = 0.6;
    juce::ProgressBar progressBar { progress };
    // Declared last, so these buttons are destroyed before the other children.
    std::vector<std::unique_ptr<juce::Button>> titleBarButtons;
};

/** A gallery in a theme, shown on the desktop with one combo box focused, as long
    as the object lives. Message thread. */
class ShownGallery
{
public:
    // The look must be set before addTitleBarButtons, which asks getLookAndFeel for the buttons;
    // the gallery has to be on the desktop and visible before it can take keyboard focus.
    explicit ShownGallery (juce::LookAndFeel& theme)
    {
        gallery.setLookAndFeel (&theme);
        gallery.addTitleBarButtons();
        gallery.setTopLeftPosition (20, 20);
        gallery.addToDesktop (0);
        gallery.setVisible (true);
        // Only comboFocused takes the focus, so a render shows the focused and the plain box side
        // by side.
        gallery.comboFocused.grabKeyboardFocus();
    }

    ~ShownGallery()
    {
        // The gallery leaves the desktop first and only then drops the look it was shown with.
        gallery.removeFromDesktop();
        gallery.setLookAndFeel (nullptr);
    }

    ShownGallery (const ShownGallery&) = delete;
    ShownGallery& operator= (const ShownGallery&) = delete;

    /** The gallery rendered at scale 1, also saved as name.png in the build folder
        for a person to look at. */
    juce::Image render (const juce::String& name)
    {
        // Qualified with test:: because this member function hides the free render function of the
        // same name.
        const auto image = test::render (gallery);
        saveForViewing (image, name);
        return image;
    }

    // Public so tests can reach single controls, such as comboFocused, when probing a render.
    ThemeGallery gallery;
};

} // namespace rimo::test
