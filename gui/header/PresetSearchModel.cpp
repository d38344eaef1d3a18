/*
 * Keeps the rows of the last search, refreshed by search through the settings manager, and serves
 * them to a list box. Clicks are passed on as bare row numbers; choose turns a row back into a
 * preset load using the rows as they are when it is called.
 */
#include "gui/header/PresetSearchModel.h"

#include "gui/themes/BaseTheme.h"
#include "gui/themes/ColourIds.h"

namespace rimo::gui
{

PresetSearchModel::PresetSearchModel (const juce::Component& source, std::function<void (int row)> clicked)
    : colourSource (source),
      rowClicked (std::move (clicked))
{
}

void PresetSearchModel::search (const ProcessorSettingsManager& presets, const juce::String& text)
{
    presets.findPresets (text, rows);
}

void PresetSearchModel::choose (int row, ProcessorSettingsManager& presets) const
{
    // By its list entry, as the menu loads it: undoable, and next and previous go
    // on from there.
    if (isRow (row))
        presets.loadPreset (presets.findPresetIndex (rows[static_cast<std::size_t> (row)].first));
}

int PresetSearchModel::getNumRows()
{
    return static_cast<int> (rows.size());
}

void PresetSearchModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    g.fillAll (findColourOrBlack (colourSource, selected ? colourIds::accent : colourIds::darkFill));

    if (! isRow (row))
        return;

    g.setColour (selected ? juce::Colours::black : juce::Colours::white);
    // Text starts 4 pixels in and is 8 narrower, clamped at 0, so a row narrower than 8 pixels
    // gets no text instead of a negative width.
    g.drawText (rows[static_cast<std::size_t> (row)].second, 4, 0, width > 8 ? width - 8 : 0, height,
                juce::Justification::centredLeft, true);
}

void PresetSearchModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (rowClicked)
        rowClicked (row);
}

bool PresetSearchModel::isRow (int row) const noexcept
{
    return row >= 0 && row < static_cast<int> (rows.size());
}

} // namespace rimo::gui
