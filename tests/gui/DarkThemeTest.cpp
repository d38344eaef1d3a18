/*
 * Checks the colours the dark theme assigns. For every table row it looks the colour id up through
 * findColourOrBlack on a component that uses the theme, then compares the ARGB value. The table
 * covers the palette ids, the meter, graph, curve editor and level meter ids, and the JUCE widget
 * ids. Some expected values are palette colours reused as they are, others are derived from them
 * as the comment above the table shows, and the rows marked not set expect opaque black.
 */
#include "gui/ColourIds.h"
#include "gui/DarkTheme.h"
#include "tests/gui/ThemeTestSupport.h"

#include <gtest/gtest.h>

using rimo::gui::DarkTheme;
using rimo::gui::testing::ScopedTypefaceFolder;
using rimo::localization::Language;
namespace ids = rimo::gui::colourIds;

namespace
{
    // One table row: a readable name for failure messages, the colour id, and the ARGB value the
    // dark theme must give for it.
    struct ColourRow
    {
        const char* name;
        int id;
        // Expected colour as 0xAARRGGBB; 0x26eeac18, for example, is the palette accent 0xffeeac18
        // with its alpha lowered to 0x26.
        juce::uint32 dark;
    };

    // Derived colours: P3 darker by 0.4 = 0xff31343c, darker by 0.1 = 0xff3e424c,
    // brighter by 0.1 = 0xff555963, brightness x 0.8 = 0xff373a43; P4 opaque and
    // brighter by 0.2 = 0xff3c3c41; alpha x 0.2 of 0xff = 0x33.
    const ColourRow colourTable[] = {
        { "palette text", ids::text, 0xffc3c6cc },
        { "palette contrast", ids::contrast, 0xff000000 },
        { "palette accent", ids::accent, 0xffeeac18 },
        { "palette background", ids::background, 0xff454954 },
        { "palette dark fill", ids::darkFill, 0xff16161c },
        { "background hover (not set)", ids::backgroundHover, 0xff000000 },
        { "foreground hover (not set)", ids::foregroundHover, 0xff000000 },
        { "meter middle", ids::meterMiddle, 0xffffde6f },
        { "meter high", ids::meterHigh, 0xffcd5c5c },
        { "meter low", ids::meterLow, 0xff40d040 },
        { "axis tick", ids::axisTick, 0xffc3c6cc },
        { "axis label", ids::axisLabel, 0xffc3c6cc },
        { "graph background", ids::graphBackground, 0xff232429 },
        { "graph outline", ids::graphOutline, 0xff4c4c4c },
        { "graph grid", ids::graphGrid, 0xff4c4c4c },
        { "graph text", ids::graphText, 0xffffffff },
        { "curve editor background", ids::curveEditorBackground, 0xff232429 },
        { "curve editor outline", ids::curveEditorOutline, 0xff4c4c4c },
        { "curve editor grid", ids::curveEditorGrid, 0xff4c4c4c },
        { "curve editor handle label", ids::curveEditorHandleLabel, 0xffffffff },
        { "selection text", ids::selectionText, 0xffffffff },
        { "selection fill", ids::selectionFill, 0x26eeac18 },
        { "secondary text", ids::secondaryText, 0xffc3c6cc },
        { "raised background", ids::raisedBackground, 0xff555963 },
        { "level meter background", ids::levelMeterBackground, 0xff16161c },
        { "level meter track", ids::levelMeterTrack, 0xff3c3c41 },
        { "level meter middle", ids::levelMeterMiddle, 0xffffde6f },
        { "level meter high", ids::levelMeterHigh, 0xffcd5c5c },
        { "level meter low", ids::levelMeterLow, 0xff40d040 },
        { "Label text", juce::Label::textColourId, 0xffffffff },
        { "Label background when editing", juce::Label::backgroundWhenEditingColourId, 0xffc3c6cc },
        { "Label text when editing", juce::Label::textWhenEditingColourId, 0xff000000 },
        { "Slider thumb", juce::Slider::thumbColourId, 0xffc3c6cc },
        { "Slider rotary fill", juce::Slider::rotarySliderFillColourId, 0xffeeac18 },
        { "Slider text box background", juce::Slider::textBoxBackgroundColourId, 0xffc3c6cc },
        { "Slider text box highlight", juce::Slider::textBoxHighlightColourId, 0xffeeac18 },
        { "Slider text box outline", juce::Slider::textBoxOutlineColourId, 0x33c3c6cc },
        { "TextButton button", juce::TextButton::buttonColourId, 0xffc3c6cc },
        { "TextButton button on", juce::TextButton::buttonOnColourId, 0xffeeac18 },
        { "DrawableButton text", juce::DrawableButton::textColourId, 0xffffffff },
        { "DrawableButton background", juce::DrawableButton::backgroundColourId, 0x00000000 },
        { "DrawableButton background on", juce::DrawableButton::backgroundOnColourId, 0x1affffff },
        { "DrawableButton text on", juce::DrawableButton::textColourOnId, 0xffffffff },
        { "TextEditor background", juce::TextEditor::backgroundColourId, 0xffc3c6cc },
        { "TextEditor highlight", juce::TextEditor::highlightColourId, 0xffeeac18 },
        { "TextEditor focused outline", juce::TextEditor::focusedOutlineColourId, 0xffeeac18 },
        { "ComboBox background", juce::ComboBox::backgroundColourId, 0xffc3c6cc },
        { "ComboBox button", juce::ComboBox::buttonColourId, 0xffeeac18 },
        { "ListBox background", juce::ListBox::backgroundColourId, 0xff16161c },
        { "ListBox text", juce::ListBox::textColourId, 0xffffffff },
        { "ToggleButton text", juce::ToggleButton::textColourId, 0xffffffff },
        { "GroupComponent outline", juce::GroupComponent::outlineColourId, 0x10ffffff },
        { "GroupComponent text", juce::GroupComponent::textColourId, 0xffffffff },
        { "PopupMenu text", juce::PopupMenu::textColourId, 0xffffffff },
        { "PopupMenu header text", juce::PopupMenu::headerTextColourId, 0xffffffff },
        { "PopupMenu background", juce::PopupMenu::backgroundColourId, 0xff31343c },
        { "PopupMenu highlighted text", juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { "PopupMenu highlighted background", juce::PopupMenu::highlightedBackgroundColourId, 0xffeeac18 },
        { "Toolbar background", juce::Toolbar::backgroundColourId, 0xffc3c6cc },
        { "Toolbar mouse over", juce::Toolbar::buttonMouseOverBackgroundColourId, 0x99eeac18 },
        { "Toolbar mouse down", juce::Toolbar::buttonMouseDownBackgroundColourId, 0xffeeac18 },
        { "AlertWindow background", juce::AlertWindow::backgroundColourId, 0xff454954 },
        { "AlertWindow text", juce::AlertWindow::textColourId, 0xffffffff },
        { "ResizableWindow background", juce::ResizableWindow::backgroundColourId, 0xff3e424c },
        { "DocumentWindow text", juce::DocumentWindow::textColourId, 0xffffffff },
        { "ProgressBar background", juce::ProgressBar::backgroundColourId, 0xff454954 },
        { "ProgressBar foreground", juce::ProgressBar::foregroundColourId, 0xffeeac18 },
        { "TreeView background", juce::TreeView::backgroundColourId, 0xff16161c },
        { "TreeView lines", juce::TreeView::linesColourId, 0xffc3c6cc },
        { "TreeView drop indicator", juce::TreeView::dragAndDropIndicatorColourId, 0xffeeac18 },
        { "TreeView selected item", juce::TreeView::selectedItemBackgroundColourId, 0xffeeac18 },
        { "TabbedButtonBar tab outline", juce::TabbedButtonBar::tabOutlineColourId, 0xff373a43 },
        { "TabbedButtonBar tab text", juce::TabbedButtonBar::tabTextColourId, 0xffffffff },
        { "TabbedButtonBar front outline", juce::TabbedButtonBar::frontOutlineColourId, 0xffeeac18 },
        { "TabbedButtonBar front text", juce::TabbedButtonBar::frontTextColourId, 0xffeeac18 },
        { "PropertyComponent background", juce::PropertyComponent::backgroundColourId, 0xff454954 },
        { "PropertyComponent label text", juce::PropertyComponent::labelTextColourId, 0xffffffff },
        { "ScrollBar background", juce::ScrollBar::backgroundColourId, 0x26ffffff },
        { "ScrollBar thumb", juce::ScrollBar::thumbColourId, 0xffc3c6cc },
    };
}

// The theme is built for English and set on a plain component, so each lookup goes through the
// component to the theme.
TEST (DarkThemeTest, ColourTable)
{
    // Held for the whole test, because the theme is constructed and queried while it is in scope.
    const ScopedTypefaceFolder noTypefaces;
    DarkTheme theme (Language::English);
    juce::Component component;
    // Colours are looked up through the component, so the theme has to be set on it before the
    // loop.
    component.setLookAndFeel (&theme);

    // EXPECT_EQ does not stop the loop, so every row is checked even after a mismatch. std::hex
    // makes the message print the id in hexadecimal after the row name.
    for (const auto& row : colourTable)
        EXPECT_EQ (rimo::gui::findColourOrBlack (component, row.id).getARGB(), row.dark)
            << row.name << std::hex << " 0x" << row.id;

    // Detaches the theme before component and theme go out of scope, so neither is destroyed while
    // still linked to the other.
    component.setLookAndFeel (nullptr);
}
