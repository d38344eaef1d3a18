/*
 * Pairs each colour id with the ARGB the dark and the modern theme should report for it, and
 * checks one theme against one column. The column is chosen by a pointer to member
 * (&ThemeColourRow::dark or &ThemeColourRow::modern), so one function serves both themes. An empty
 * cell (fromV3) stores no number: the check asks a fresh juce::LookAndFeel_V3 for that id, so the
 * expected value is whatever that class gives. Each id is read through gui::findColourOrBlack on a
 * component that carries the theme as its look, so the value compared is the one that lookup
 * returns for the component, not one read straight from the theme object.
 */
#pragma once

// Every colour id the themes set, with the ARGB each theme stores: the palette,
// the toolkit's ids and the framework ids, derived colours included.

#include "gui/themes/BaseTheme.h"
#include "gui/themes/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <optional>

namespace rimo::test
{

namespace ids = gui::colourIds;

/** The value juce::LookAndFeel_V3 gives: the theme leaves the id alone. */
constexpr std::optional<juce::uint32> fromV3 = std::nullopt;

// One id with its expected value in each theme; name only labels the check when it fails.
struct ThemeColourRow
{
    // Printed first in a failing expectation's message, before the id in hex, so distinct names
    // tell which row failed.
    const char* name;
    // Either a palette id from gui::colourIds or a colour id of a juce component class; the check
    // looks it up on a component, not on the theme directly.
    int id;
    // Expected 0xAARRGGBB in the dark theme, compared against Colour::getARGB, so alpha must match
    // as well as colour; nullopt means the value LookAndFeel_V3 gives for the id.
    std::optional<juce::uint32> dark;
    // Same for the modern theme; in this table every modern cell holds a number, while the dark
    // column uses fromV3 for the ids the dark theme leaves alone.
    std::optional<juce::uint32> modern;
};

// Derived colours. Dark (P3 0xff454954): darker by 0.4 0xff31343c, by 0.1
// 0xff3e424c, brighter by 0.1 0xff555963, brightness x 0.8 0xff373a43; P4 opaque
// and brighter by 0.2 0xff3c3c41. Modern (P3 0xff1e1e1e): brighter by 0.1
// 0xff323232, darker by 0.1 0xff1b1b1b; P1 0xb2ffffff with alpha 102 and 204;
// contrasting (1.0) of P3 white, of P2 black. Palette ids a theme does not set
// read as opaque black.
inline const ThemeColourRow themeColourTable[] = {
    { "palette text", ids::text, 0xffc3c6cc, 0xff323232 },
    { "palette contrast", ids::contrast, 0xff000000, 0xb2ffffff },
    { "palette accent", ids::accent, 0xffeeac18, 0xffffc531 },
    { "palette background", ids::background, 0xff454954, 0xff1e1e1e },
    { "palette dark fill", ids::darkFill, 0xff16161c, 0xff121212 },
    { "background hover", ids::backgroundHover, 0xff000000, 0xff141414 },
    { "foreground hover", ids::foregroundHover, 0xff000000, 0xffffffff },
    { "meter middle", ids::meterMiddle, 0xffffde6f, 0xffffc531 },
    { "meter high", ids::meterHigh, 0xffcd5c5c, 0xffff4a4a },
    { "meter low", ids::meterLow, 0xff40d040, 0xff00ad50 },
    { "axis tick", ids::axisTick, 0xffc3c6cc, 0x66ffffff },
    { "axis label", ids::axisLabel, 0xffc3c6cc, 0x66ffffff },
    { "graph background", ids::graphBackground, 0xff232429, 0xff232429 },
    { "graph outline", ids::graphOutline, 0xff4c4c4c, 0xff4c4c4c },
    { "graph grid", ids::graphGrid, 0xff4c4c4c, 0xff4c4c4c },
    { "graph text", ids::graphText, 0xffffffff, 0xffffffff },
    { "curve editor background", ids::curveEditorBackground, 0xff232429, 0xff232429 },
    { "curve editor outline", ids::curveEditorOutline, 0xff4c4c4c, 0xff4c4c4c },
    { "curve editor grid", ids::curveEditorGrid, 0xff4c4c4c, 0xff4c4c4c },
    { "curve editor handle label", ids::curveEditorHandleLabel, 0xffffffff, 0xffffffff },
    { "selection text", ids::selectionText, 0xffffffff, 0xffffffff },
    { "selection fill", ids::selectionFill, 0x26eeac18, 0x26ffc531 },
    { "secondary text", ids::secondaryText, 0xffc3c6cc, 0xff323232 },
    { "raised background", ids::raisedBackground, 0xff555963, 0xff323232 },
    { "level meter background", ids::levelMeterBackground, 0xff16161c, 0xff1e1e1e },
    { "level meter track", ids::levelMeterTrack, 0xff3c3c41, 0xff121212 },
    { "level meter middle", ids::levelMeterMiddle, 0xffffde6f, 0xffffc531 },
    { "level meter high", ids::levelMeterHigh, 0xffcd5c5c, 0xffff4a4a },
    { "level meter low", ids::levelMeterLow, 0xff40d040, 0xff00ad50 },
    { "Label text", juce::Label::textColourId, 0xffffffff, 0xb2ffffff },
    { "Label background when editing", juce::Label::backgroundWhenEditingColourId, 0xffc3c6cc, 0xff323232 },
    { "Label text when editing", juce::Label::textWhenEditingColourId, 0xff000000, 0xb2ffffff },
    { "Slider thumb", juce::Slider::thumbColourId, 0xffc3c6cc, 0xff323232 },
    { "Slider rotary fill", juce::Slider::rotarySliderFillColourId, 0xffeeac18, 0xffffc531 },
    { "Slider text box background", juce::Slider::textBoxBackgroundColourId, 0xffc3c6cc, 0xff323232 },
    { "Slider text box highlight", juce::Slider::textBoxHighlightColourId, 0xffeeac18, 0xffffc531 },
    { "Slider text box outline", juce::Slider::textBoxOutlineColourId, 0x33c3c6cc, 0xff323232 },
    { "TextButton button", juce::TextButton::buttonColourId, 0xffc3c6cc, 0xff323232 },
    { "TextButton button on", juce::TextButton::buttonOnColourId, 0xffeeac18, 0xffffc531 },
    { "DrawableButton text", juce::DrawableButton::textColourId, 0xffffffff, 0xffffffff },
    { "DrawableButton background", juce::DrawableButton::backgroundColourId, 0x00000000, 0x00000000 },
    { "DrawableButton background on", juce::DrawableButton::backgroundOnColourId, 0x1affffff, 0x1affffff },
    { "DrawableButton text on", juce::DrawableButton::textColourOnId, 0xffffffff, 0xffffffff },
    { "TextEditor background", juce::TextEditor::backgroundColourId, 0xffc3c6cc, 0xff323232 },
    { "TextEditor highlight", juce::TextEditor::highlightColourId, 0xffeeac18, 0xffffc531 },
    { "TextEditor focused outline", juce::TextEditor::focusedOutlineColourId, 0xffeeac18, 0x80ffc531 },
    { "ComboBox background", juce::ComboBox::backgroundColourId, 0xffc3c6cc, 0xff323232 },
    { "ComboBox button", juce::ComboBox::buttonColourId, 0xffeeac18, 0xff323232 },
    { "ListBox background", juce::ListBox::backgroundColourId, 0xff16161c, 0xff121212 },
    { "ListBox text", juce::ListBox::textColourId, 0xffffffff, 0xffffffff },
    { "ToggleButton text", juce::ToggleButton::textColourId, 0xffffffff, 0xffffffff },
    { "GroupComponent outline", juce::GroupComponent::outlineColourId, 0x10ffffff, 0x10ffffff },
    { "GroupComponent text", juce::GroupComponent::textColourId, 0xffffffff, 0xffffffff },
    { "PopupMenu text", juce::PopupMenu::textColourId, 0xffffffff, 0xccffffff },
    { "PopupMenu header text", juce::PopupMenu::headerTextColourId, 0xffffffff, 0xffffffff },
    { "PopupMenu background", juce::PopupMenu::backgroundColourId, 0xff31343c, 0xfc121212 },
    { "PopupMenu highlighted text", juce::PopupMenu::highlightedTextColourId, 0xffffffff, 0xff000000 },
    { "PopupMenu highlighted background", juce::PopupMenu::highlightedBackgroundColourId, 0xffeeac18, 0xffffc531 },
    { "Toolbar background", juce::Toolbar::backgroundColourId, 0xffc3c6cc, 0xff323232 },
    { "Toolbar mouse over", juce::Toolbar::buttonMouseOverBackgroundColourId, 0x99eeac18, 0x99ffc531 },
    { "Toolbar mouse down", juce::Toolbar::buttonMouseDownBackgroundColourId, 0xffeeac18, 0xffffc531 },
    { "AlertWindow background", juce::AlertWindow::backgroundColourId, 0xff454954, 0xff1e1e1e },
    { "AlertWindow text", juce::AlertWindow::textColourId, 0xffffffff, 0xffffffff },
    { "ResizableWindow background", juce::ResizableWindow::backgroundColourId, 0xff3e424c, 0xff1b1b1b },
    { "DocumentWindow text", juce::DocumentWindow::textColourId, 0xffffffff, 0xffffffff },
    { "ProgressBar background", juce::ProgressBar::backgroundColourId, 0xff454954, 0xff1e1e1e },
    { "ProgressBar foreground", juce::ProgressBar::foregroundColourId, 0xffeeac18, 0xffffc531 },
    { "TreeView background", juce::TreeView::backgroundColourId, 0xff16161c, 0xff121212 },
    { "TreeView lines", juce::TreeView::linesColourId, 0xffc3c6cc, 0xff323232 },
    { "TreeView drop indicator", juce::TreeView::dragAndDropIndicatorColourId, 0xffeeac18, 0xffffc531 },
    { "TreeView selected item", juce::TreeView::selectedItemBackgroundColourId, 0xffeeac18, 0xffffc531 },
    { "TabbedButtonBar tab outline", juce::TabbedButtonBar::tabOutlineColourId, 0xff373a43, 0xff1e1e1e },
    { "TabbedButtonBar tab text", juce::TabbedButtonBar::tabTextColourId, 0xffffffff, 0xffffffff },
    { "TabbedButtonBar front outline", juce::TabbedButtonBar::frontOutlineColourId, 0xffeeac18, 0xffffc531 },
    { "TabbedButtonBar front text", juce::TabbedButtonBar::frontTextColourId, 0xffeeac18, 0xffffc531 },
    { "PropertyComponent background", juce::PropertyComponent::backgroundColourId, 0xff454954, 0xff1e1e1e },
    { "PropertyComponent label text", juce::PropertyComponent::labelTextColourId, 0xffffffff, 0xffffffff },
    { "ScrollBar background", juce::ScrollBar::backgroundColourId, 0x26ffffff, 0x26ffffff },
    { "ScrollBar thumb", juce::ScrollBar::thumbColourId, 0xffc3c6cc, 0xffc3c6cc },
    { "Label outline", juce::Label::outlineColourId, fromV3, 0x00000000 },
    { "Slider background", juce::Slider::backgroundColourId, fromV3, 0x00000000 },
    { "Slider track", juce::Slider::trackColourId, fromV3, 0xff121212 },
    { "Slider rotary outline", juce::Slider::rotarySliderOutlineColourId, fromV3, 0x00000000 },
    { "Slider text box text", juce::Slider::textBoxTextColourId, fromV3, 0xb2ffffff },
    { "TextButton text off", juce::TextButton::textColourOffId, fromV3, 0xb2ffffff },
    { "TextButton text on", juce::TextButton::textColourOnId, fromV3, 0xff1e1e1e },
    { "TextEditor text", juce::TextEditor::textColourId, fromV3, 0xb2ffffff },
    { "TextEditor highlighted text", juce::TextEditor::highlightedTextColourId, fromV3, 0xff1e1e1e },
    { "TextEditor caret", juce::CaretComponent::caretColourId, fromV3, 0xb2ffffff },
    { "TextEditor outline", juce::TextEditor::outlineColourId, fromV3, 0x00000000 },
    { "TextEditor shadow", juce::TextEditor::shadowColourId, fromV3, 0x00000000 },
    { "ComboBox text", juce::ComboBox::textColourId, fromV3, 0xb2ffffff },
    { "ComboBox outline", juce::ComboBox::outlineColourId, fromV3, 0x00000000 },
    { "ComboBox arrow", juce::ComboBox::arrowColourId, fromV3, 0xb2ffffff },
    { "ComboBox focused outline", juce::ComboBox::focusedOutlineColourId, fromV3, 0x80ffc531 },
    { "ListBox outline", juce::ListBox::outlineColourId, fromV3, 0x00000000 },
    { "TooltipWindow background", juce::TooltipWindow::backgroundColourId, fromV3, 0xff121212 },
    { "TooltipWindow text", juce::TooltipWindow::textColourId, fromV3, 0xffffffff },
    { "TooltipWindow outline", juce::TooltipWindow::outlineColourId, fromV3, 0xffffffff },
    { "file path box background", juce::FileBrowserComponent::currentPathBoxBackgroundColourId, 0xffc3c6cc, 0xff323232 },
    { "file path box text", juce::FileBrowserComponent::currentPathBoxTextColourId, 0xff000000, 0xb2ffffff },
    { "file path box arrow", juce::FileBrowserComponent::currentPathBoxArrowColourId, 0x99000000, 0xb2ffffff },
    { "file name box background", juce::FileBrowserComponent::filenameBoxBackgroundColourId, 0xffc3c6cc, 0xff323232 },
    { "file name box text", juce::FileBrowserComponent::filenameBoxTextColourId, 0xff000000, 0xb2ffffff },
    { "file list text", juce::DirectoryContentsDisplayComponent::textColourId, 0xffffffff, 0xffffffff },
    { "file list highlight", juce::DirectoryContentsDisplayComponent::highlightColourId, 0xffeeac18, 0xffffc531 },
    { "file list highlighted text", juce::DirectoryContentsDisplayComponent::highlightedTextColourId, 0xff000000, 0xff000000 },
    { "file chooser title", juce::FileChooserDialogBox::titleTextColourId, 0xffffffff, 0xffffffff },
};

/** Checks the column of the table for theme, as a component on it reads them. */
inline void expectColourTable (juce::LookAndFeel& theme, std::optional<juce::uint32> ThemeColourRow::*column)
{
    // A separate LookAndFeel_V3 with its own default colours supplies the expected value of every
    // fromV3 cell; the theme under test never touches it.
    juce::LookAndFeel_V3 plain;
    // Never shown or given a parent; it exists only so findColourOrBlack has a component whose
    // look is theme.
    juce::Component component;
    // Must come before the loop: without it the component would use the desktop's default look and
    // the check would test the wrong object.
    component.setLookAndFeel (&theme);

    // Every row is checked in table order, even after a mismatch, because EXPECT_EQ records the
    // failure and carries on.
    for (const auto& row : themeColourTable)
    {
        // value_or builds its argument for every row, so plain.findColour runs even when the cell
        // holds a number. Example: "Label outline" has an empty dark cell, so the dark check
        // expects plain.findColour(juce::Label::outlineColourId).getARGB(); the modern check
        // expects 0x00000000.
        const auto expected = (row.*column).value_or (plain.findColour (row.id).getARGB());
        // Comparing packed ARGB makes a difference in alpha alone fail too; the message names the
        // row, then switches to hex to print its id.
        EXPECT_EQ (gui::findColourOrBlack (component, row.id).getARGB(), expected) << row.name << std::hex << " 0x" << row.id;
    }

    // Takes the theme off the component before the component goes out of scope, so the component
    // keeps no link to a look it does not own.
    component.setLookAndFeel (nullptr);
}

} // namespace rimo::test
