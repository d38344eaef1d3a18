#pragma once

#include "framework/presets/ProcessorSettingsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace rimo::gui
{

/** The rows of the editor header's preset search, and the model of its results
    list: the entries of a settings manager's preset list whose names match the
    search text, by ProcessorSettingsManager::findPresets (the name contains the
    text ignoring case; an empty text matches all), in list order. A row paints
    its name; a click on it goes to the row-clicked function.

    Message thread only; searching allocates. */
class PresetSearchModel : public juce::ListBoxModel
{
public:
    /** A result: its entry's path (resetPresetPath for Reset) and its name. */
    using Row = std::pair<juce::String, juce::String>;

    /** Paints with colourSource's colours, which outlives the model, and calls
        rowClicked (when not empty) with the row a click on the list chose. */
    PresetSearchModel (const juce::Component& colourSource, std::function<void (int row)> rowClicked);

    /** Replaces the rows by the entries of presets that match text. Allocates. */
    void search (const ProcessorSettingsManager& presets, const juce::String& text);

    /** The rows of the last search; none before the first. */
    const std::vector<Row>& getRows() const noexcept { return rows; }

    /** Loads row's entry as the preset menu does, by its list index (an undo
        step, the entry current, its listed name); nothing for a row outside the
        rows or an entry presets no longer lists. Allocates; reads the file. */
    void choose (int row, ProcessorSettingsManager& presets) const;

    /** The number of rows. */
    int getNumRows() override;

    /** The accent colour behind a selected row, the dark fill behind others, and
        the row's name (none for a row outside the rows), 4 pixels in from each
        side. */
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;

    /** Passes row to the row-clicked function, if any. */
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

private:
    bool isRow (int row) const noexcept;

    const juce::Component& colourSource;
    const std::function<void (int row)> rowClicked;
    std::vector<Row> rows;
};

} // namespace rimo::gui
