/*
 * Builds the editor of the Brink limiter. Seven sliders are bound to limiter parameters, and an
 * auto-release toggle, an oversampling box and a range button sit beside them, along with labels,
 * two axes, a curve display and two level meters. The meters are registered as writers of the
 * processor's output and gain change, and a timer turns their histories into 0..1 curves on the
 * display. The display range is an editor property checked against the offered ranges and chosen
 * from a six-item popup. It is passed to the level axis, the meters, the range button and the grid
 * lines. Slider drags, the box and the toggle each record undo steps through the settings manager.
 */
#include "editor/BrinkUI.h"

#include "editor/Curve.h"
#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/values/NumericFunctions.h"
#include "gui/themes/ColourIds.h"

#include <cmath>

namespace rimo::editor
{
namespace
{
    using audio::Limiter;

    constexpr float labelFontHeight = 13.0f;
    constexpr float sectionFontHeight = 14.0f;
    const juce::Colour preCompressorBackground { 0x4030801e };
    const juce::Colour peakSuppressionBackground { 0x40801e1e };
    const juce::Colour meterTrack { 0x33000000 };
    const juce::Colour outputLevelFill { 0x80d3d3d3 };
    const juce::Colour gainChangeFill { 0x80ff0000 };
    // Menu items 1 to 6, labelled -10 to -60.
    constexpr int numRanges = 6;

    // The text-editor colours matter while a label is edited; ours never are.
    void setTextEditorColours (juce::Label& label)
    {
        label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    }

    void styleLabel (juce::Label& label, const char* text, juce::Justification justification = juce::Justification::centred)
    {
        // Texts are translated here, so callers pass the untranslated key.
        label.setText (juce::translate (text), juce::dontSendNotification);
        label.setFont (juce::Font (labelFontHeight).withTypefaceStyle ("Regular"));
        label.setJustificationType (justification);
        label.setEditable (false, false, false);
        setTextEditorColours (label);
    }

    void styleSectionLabel (juce::Label& label, const char* text, juce::Colour background)
    {
        styleLabel (label, text);
        // The bold section font replaces the one styleLabel set.
        label.setFont (juce::Font (sectionFontHeight).withTypefaceStyle ("Bold"));
        label.setColour (juce::Label::backgroundColourId, background);
    }

    void styleLinearSlider (juce::Slider& slider)
    {
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    }

    /** text translated; while translation files still key the text on its
        earlier spelling formerKey, their entry for formerKey is taken first. */
    juce::String translateRespelled (const char* text, const char* formerKey)
    {
        const auto former = juce::translate (formerKey);
        // juce::translate returns its key unchanged when it has no entry, so a result that differs
        // from formerKey means an entry under the old spelling exists.
        return former != formerKey ? former : juce::translate (text);
    }

    void styleRotarySlider (juce::Slider& slider, const juce::String& translatedTooltip, int textBoxWidth)
    {
        slider.setTooltip (translatedTooltip);
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, 20);
    }

    // 1 gives 0, 2 and 3 give 1, 4 gives 2: the item of the nearest factor below.
    int oversamplingItemIndex (float factor)
    {
        // The factor is rounded before halving, so 2.6 counts as 3 and gives item 1, while 0 and
        // below give item 0.
        auto halved = static_cast<int> (roundHalfToEven (factor)) >> 1;

        if (halved <= 0)
            return 0;

        int index = 1;

        // Counts halvings down to 1: a factor of 8 halves to 4, which takes two more steps to
        // reach 1, giving index 3.
        for (; halved > 1; halved >>= 1)
            ++index;

        return index;
    }

    bool isOfferedRange (float rangeDb)
    {
        // A range outside the bounds or off the step grid, NaN included, fails every test here and
        // is replaced by the default in getGainRange.
        return rangeDb >= BrinkUI::widestGainRangeDb && rangeDb <= BrinkUI::narrowestGainRangeDb
               && std::fmod (rangeDb, BrinkUI::gainRangeStepDb) == 0.0f;
    }

    // 0 dB at 1, rangeDb and below at 0, linear in dB between.
    audio::Signal<float> historyPositions (const audio::Signal<float>& history, float rangeDb)
    {
        // With rangeDb -60, a level of -20 dB becomes (-20 + 60) / 60 = 0.67, and -80 dB becomes
        // -0.33 and is clipped to 0. Levels above 0 dB clip to 1.
        const auto levelsDb = audio::gainToDecibels (history);
        const audio::Signal<float> offset (levelsDb.getNumChannels(), levelsDb.getNumSamples(), -rangeDb);
        return audio::clip (audio::divide (audio::add (levelsDb, offset), -rangeDb), 0.0f, 1.0f);
    }
} // namespace

BrinkUI::BrinkUI (audio::BrinkProcessor& editedProcessor)
    : ProcessorUI (&editedProcessor),
      brinkProcessor (editedProcessor)
{
    configureChildren();
    // setSize lays the children out, so they are configured and added first.
    setSize (initialWidth, initialHeight);
    attachSliders();
    header.setEditor (this);
    configureMeters();
    // The meters are prepared with the processor's current output format before they are
    // registered as its writers.
    prepareMeters (brinkProcessor.copyOutputFormat());
    brinkProcessor.addOutputWriter (&levelMeter);
    brinkProcessor.addGainChangeWriter (&changeMeter);

    // Only a missing range gets the default; a restored one is checked afterwards by
    // applyDisplayRange.
    if (getVariant (gainRangePropertyId).isEmpty())
        setProperty (gainRangePropertyId, defaultGainRangeDb, false);

    // The controls are filled from the parameters before the display range is applied and the
    // history timer starts.
    updateFromProcessor();
    applyDisplayRange();
    startTimer (historyIntervalMs);
}

BrinkUI::~BrinkUI()
{
    // The history timer stops and the meters are unregistered first, so neither the timer nor the
    // processor reaches a meter while members are destroyed.
    stopTimer();
    brinkProcessor.removeOutputWriter (&levelMeter);
    brinkProcessor.removeGainChangeWriter (&changeMeter);
    levelMeter.stopTimer();
    changeMeter.stopTimer();
}

audio::ProcessorUI* BrinkUI::create (audio::BrinkProcessor& editedProcessor)
{
    return new BrinkUI (editedProcessor);
}

float BrinkUI::getGainRange() const
{
    const auto rangeDb = getProperty<float> (gainRangePropertyId, defaultGainRangeDb);
    // Any stored value that is not an offered range falls back to the default.
    return isOfferedRange (rangeDb) ? rangeDb : defaultGainRangeDb;
}

void BrinkUI::applyDisplayRange()
{
    const auto rangeDb = getGainRange();

    // A restored range of another kind would otherwise be stored again as it came.
    if (getProperty<float> (gainRangePropertyId, 0.0f) != rangeDb)
        setProperty (gainRangePropertyId, rangeDb, false);

    // The axis runs from the range up to 0 dB, the same span that historyPositions maps to 0..1.
    levelAxis.setRange (rangeDb, 0.0);
    // The button shows the range as a whole number, such as -30.
    dynamicRangeButton.setButtonText (juce::String (roundHalfToEven (rangeDb)));
    levelMeter.setMeterScale (LevelMeter::digitalFullScale, rangeDb, rangeDb);
    changeMeter.setMeterScale (LevelMeter::gainChangeScale, rangeDb, rangeDb);
    updateGridLines();
}

juce::PopupMenu BrinkUI::buildRangeMenu() const
{
    juce::PopupMenu menu;

    // Item ids start at 1 because a dismissed menu reports 0.
    for (int itemId = 1; itemId <= numRanges; ++itemId)
        menu.addItem (itemId, juce::String (-10 * itemId));

    return menu;
}

void BrinkUI::handleRangeMenuResult (int itemId)
{
    // A result of 0, from a dismissed menu, or any id outside the offered ones is ignored.
    if (itemId < 1 || itemId > numRanges)
        return;

    // Item n stores a range n steps below 0 dB.
    setProperty (gainRangePropertyId, -gainRangeStepDb * static_cast<float> (itemId), true);
}

void BrinkUI::paint (juce::Graphics& g)
{
    paintBackground (g, getWidth(), getHeight());
}

void BrinkUI::resized()
{
    // The base lays out first; the table then places each child in pixels from the current width
    // and height.
    ProcessorUI::resized();

    const auto w = getWidth();
    const auto h = getHeight();
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        { &inputLevelSlider, { 8, 96, 64, h - 256 } },
        { &gainCurveComponent, { 160, 64, w - 248, h - 256 } },
        { &levelMeter, { w - 88, 64, 16, h - 256 } },
        { &changeMeter, { w - 72, 64, 16, h - 256 } },
        { &attackTimeSlider, { 16, h - 92, 80, 80 } },
        { &attackTimeLabel, { 16, h - 124, 80, 32 } },
        { &releaseTimeSlider, { 104, h - 92, 80, 80 } },
        { &releaseTimeLabel, { 104, h - 124, 80, 32 } },
        { &lookAheadTimeSlider, { 292, h - 92, 80, 80 } },
        { &lookAheadTimeLabel, { 292, h - 124, 80, 32 } },
        { &timeAxis, { 144, h - 192, w - 216, 48 } },
        { &peakLinkingSlider, { 380, h - 92, 80, 80 } },
        { &transientsLabel, { 380, h - 124, 80, 32 } },
        { &oversamplingLabel, { w - 112, h - 54, 95, 24 } },
        { &oversamplingBox, { w - 108, h - 32, 84, 20 } },
        { &levelAxis, { w - 56, 48, 48, h - 224 } },
        { &outputLevelSlider, { 80, 96, 64, h - 256 } },
        { &compressorLinkingSlider, { 192, h - 92, 80, 80 } },
        { &longTermLabel, { 192, h - 124, 80, 32 } },
        { &preCompressorLabel, { 16, h - 144, 264, 20 } },
        { &peakSuppressionLabel, { 280, h - 144, 192, 20 } },
        { &header, { 0, 0, w, 48 } },
        { &autoReleaseButton, { 94, h - 33, 20, 22 } },
        { &dynamicRangeButton, { w - 52, h - 203, 26, 18 } },
    };

    for (const auto& [component, bounds] : layout)
        component->setBounds (bounds);

    // The grid lines come from the axes' ticks, which depend on the sizes just set.
    updateGridLines();
}

void BrinkUI::updateFromProcessor()
{
    // A changed output format re-prepares both meters before the controls are refreshed.
    followOutputFormat();

    for (auto* slider : parameterSliders())
        slider->updateFromParameter();

    updateAutoReleaseButton();
    updateOversamplingBox();
}

void BrinkUI::parameterValueChanged (std::int32_t index, float)
{
    // Only the slider bound to this index is refreshed; auto-release and oversampling have no
    // slider and are handled below.
    for (auto* slider : parameterSliders())
        if (slider->getParameterIndex() == index)
            slider->updateFromParameter();

    if (index == Limiter::autoReleaseIndex)
        updateAutoReleaseButton();
    else if (index == Limiter::oversamplingIndex)
        updateOversamplingBox();
}

void BrinkUI::getPersistentProperties (std::vector<std::pair<std::string, std::int32_t>>& properties)
{
    ProcessorUI::getPersistentProperties (properties);
    // Stores the display range under GainRange alongside the base's persistent properties.
    properties.emplace_back ("GainRange", gainRangePropertyId);
}

void BrinkUI::propertyChanged (std::int32_t id, const Variant& value)
{
    ProcessorUI::propertyChanged (id, value);

    // Any change of the range, whether from the menu or a restore, goes through applyDisplayRange.
    if (id == gainRangePropertyId)
        applyDisplayRange();
}

void BrinkUI::timerCallback()
{
    // Both curves are mapped over the same range as the level axis.
    const auto rangeDb = getGainRange();
    const std::pair<LevelMeter*, int> histories[] = { { &levelMeter, outputLevelCurveId },
                                                      { &changeMeter, gainChangeCurveId } };

    for (const auto& [meter, curveId] : histories)
    {
        const auto positions = historyPositions (meter->getHistoryBlock(), rangeDb);
        const bool isGainChange = curveId == gainChangeCurveId;
        Curve curve (positions, juce::Colours::transparentBlack, isGainChange ? gainChangeFill : outputLevelFill, 1.0f);

        // Gain reduction hangs from the top edge.
        if (isGainChange)
            curve.fillLevel = 1.0f;

        gainCurveComponent.setCurve (curveId, curve);
    }

    gainCurveComponent.repaint();
}

void BrinkUI::sliderValueChanged (juce::Slider* slider)
{
    // Holding Shift while moving the input slider sets the output to the negated input, so +6 dB
    // in sets -6 dB out.
    if (slider == &inputLevelSlider && juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        outputLevelFollowing.open();
        brinkProcessor.setParameterValue (Limiter::outputLevelIndex, static_cast<float> (-inputLevelSlider.getValue()),
                                          this, true);
        // The editor's own changes do not come back to it.
        outputLevelSlider.updateFromParameter();
    }
}

void BrinkUI::sliderDragStarted (juce::Slider*)
{
    auto* manager = getSettingsManager();

    // The snapshot is taken once per gesture; one already held from an earlier start is kept.
    if (manager == nullptr || gestureStartState != nullptr)
        return;

    gestureStartState = manager->takeSnapshot();
}

void BrinkUI::sliderDragEnded (juce::Slider* slider)
{
    // Shift-following of the output ends with the input slider's drag.
    if (slider == &inputLevelSlider)
        outputLevelFollowing.close();

    // A click that changed nothing is no step to undo.
    if (auto* manager = getSettingsManager())
        manager->pushUndoStateIfChanged (std::exchange (gestureStartState, nullptr));
}

void BrinkUI::comboBoxChanged (juce::ComboBox* box)
{
    if (auto* manager = getSettingsManager())
        manager->pushUndoState();

    const auto index = box->getSelectedItemIndex();

    // Item index n selects factor 2 to the n: Off is 1, 2x is 2 and 4x is 4. An index of -1, with
    // nothing selected, sets nothing.
    if (box == &oversamplingBox && index >= 0)
        brinkProcessor.setParameterValueAsGesture (Limiter::oversamplingIndex, std::ldexp (1.0f, index));
}

void BrinkUI::buttonClicked (juce::Button* button)
{
    if (button == &autoReleaseButton)
        toggleAutoRelease();
    else if (button == &dynamicRangeButton)
        showRangeMenu();
}

void BrinkUI::toggleAutoRelease()
{
    // A click is a user action of its own, so it gets its own undo step as a
    // slider drag does.
    if (auto* manager = getSettingsManager())
        manager->pushUndoState();

    // The button does not toggle itself, so its state still shows the current value: on sends 0
    // and off sends 1.
    brinkProcessor.setParameterValueAsGesture (Limiter::autoReleaseIndex, autoReleaseButton.getToggleState() ? 0.0f : 1.0f);
}

void BrinkUI::configureChildren()
{
    styleLinearSlider (inputLevelSlider);
    styleLabel (inputLabel, "Input\n(dB)");
    inputLabel.setBounds (8, 56, 64, 32);
    styleLabel (outputLabel, "Output\n(dB)");
    outputLabel.setBounds (80, 56, 64, 32);
    gainCurveComponent.setName ("gainCurveComponent");
    levelMeter.setName ("levelMeter");
    changeMeter.setName ("changeMeter");
    styleRotarySlider (attackTimeSlider, juce::translate ("Sets the reaction time in milliseconds of the dynamic processor when the level is increasing."), 52);
    // A skew below 1 gives more of the knob's travel to short times.
    attackTimeSlider.setSkewFactor (0.4, false);
    styleLabel (attackTimeLabel, "Attack\ntime (ms)");
    // 58 pixels: "5000.00" in the theme's box font.
    styleRotarySlider (releaseTimeSlider, juce::translate ("Sets the reaction time in milliseconds of the dynamic processor when the level is decreasing."), 58);
    releaseTimeSlider.setSkewFactor (0.3, false);
    styleLabel (releaseTimeLabel, "Release\ntime (ms)");
    styleRotarySlider (lookAheadTimeSlider, juce::translate ("Sets the latency and look-ahead time in milliseconds."), 52);
    styleLabel (lookAheadTimeLabel, "Look ahead\ntime (ms)");
    timeAxis.setName ("timeAxis");
    timeAxis.setOrientation (Axis::bottom);
    timeAxis.setRange (-historySeconds, 0.0);
    timeAxis.setTitle (juce::translate ("Time (s)"));
    styleRotarySlider (peakLinkingSlider, translateRespelled ("Adjusts how independently the channels are processed from 0% (completely independent) to 100% (linked) in the peak suppression.", "Adjusts how indepentandly the channels are processed from 0% (completely independent) to 100% (linked) in the peak supression."), 52);
    styleLabel (transientsLabel, "Channel\nLinking (%)");
    styleLabel (oversamplingLabel, "Oversampling", juce::Justification::centredLeft);
    // Item ids 1 to 3 are item indices 0 to 2, the indices that oversamplingItemIndex and
    // comboBoxChanged work with.
    oversamplingBox.addItem (juce::translate ("Off"), 1);
    oversamplingBox.addItem (juce::translate ("2x"), 2);
    oversamplingBox.addItem (juce::translate ("4x"), 3);
    oversamplingBox.setTooltip (juce::translate ("Sets the oversampling factor. Higher factors reduce modulation artifacts at the cost of CPU usage."));
    oversamplingBox.setEditableText (false);
    oversamplingBox.setJustificationType (juce::Justification::centredLeft);
    oversamplingBox.setTextWhenNothingSelected ({});
    oversamplingBox.setTextWhenNoChoicesAvailable (juce::translate ("(no choices)"));
    levelAxis.setName ("m_levelAxis");
    levelAxis.setOrientation (Axis::right);
    levelAxis.setTitle (juce::translate ("Output level & change (dB)"));
    styleLinearSlider (outputLevelSlider);
    styleRotarySlider (compressorLinkingSlider, translateRespelled ("Adjusts how independently the channels are processed from 0% (completely independent) to 100% (linked) in the pre-compressor.", "Adjusts how indepentandly the channels are processed from 0% (completely independent) to 100% (linked) in the pre-compressor."), 52);
    styleLabel (longTermLabel, "Channel\nLinking (%)");
    styleSectionLabel (preCompressorLabel, "PRE-COMPRESSOR", preCompressorBackground);
    styleSectionLabel (peakSuppressionLabel, "PEAK SUPPRESSION", peakSuppressionBackground);
    header.setName ("header");
    autoReleaseButton.setButtonText ("A");
    autoReleaseButton.setTooltip (juce::translate ("Enables or disables automatic release time. When enabled, the release time knob defines the maximum allowed release time and the algorithm adjusts the release depending on the audio material."));
    // Clicks leave the toggle state alone; updateAutoReleaseButton sets it from the parameter.
    autoReleaseButton.setClickingTogglesState (false);
    dynamicRangeButton.setTooltip (juce::translate ("Click to modify the dynamic range in dB of the display"));

    for (auto* slider : parameterSliders())
        slider->addListener (this);

    oversamplingBox.addListener (this);
    autoReleaseButton.addListener (this);
    dynamicRangeButton.addListener (this);

    // Every child is added here; resized places each of them except the input and output labels,
    // whose bounds are fixed above.
    for (auto* child : std::initializer_list<juce::Component*> {
             &inputLevelSlider, &inputLabel, &outputLabel, &gainCurveComponent, &levelMeter, &changeMeter,
             &attackTimeSlider, &attackTimeLabel, &releaseTimeSlider, &releaseTimeLabel, &lookAheadTimeSlider,
             &lookAheadTimeLabel, &timeAxis, &peakLinkingSlider, &transientsLabel, &oversamplingLabel,
             &oversamplingBox, &levelAxis, &outputLevelSlider, &compressorLinkingSlider, &longTermLabel,
             &preCompressorLabel, &peakSuppressionLabel, &header, &autoReleaseButton, &dynamicRangeButton })
        addAndMakeVisible (child);
}

std::array<gui::ProcessorParameterSlider*, 7> BrinkUI::parameterSliders() noexcept
{
    // The seven bound sliders, which listener registration and parameter refreshes loop over.
    return { &inputLevelSlider, &outputLevelSlider, &attackTimeSlider, &releaseTimeSlider,
             &peakLinkingSlider, &compressorLinkingSlider, &lookAheadTimeSlider };
}

void BrinkUI::attachSliders()
{
    const std::pair<gui::ProcessorParameterSlider*, std::int32_t> bindings[] = {
        { &inputLevelSlider, Limiter::inputLevelIndex },
        { &outputLevelSlider, Limiter::outputLevelIndex },
        { &attackTimeSlider, Limiter::attackTimeIndex },
        { &releaseTimeSlider, Limiter::releaseTimeIndex },
        { &peakLinkingSlider, Limiter::peakLinkingIndex },
        { &compressorLinkingSlider, Limiter::compressorLinkingIndex },
        { &lookAheadTimeSlider, Limiter::lookAheadTimeIndex },
    };

    for (const auto& [slider, index] : bindings)
        slider->attachToParameter (&brinkProcessor, index);

    // Also follows the output level, for the shift-following in sliderValueChanged.
    outputLevelFollowing.attach (&brinkProcessor, Limiter::outputLevelIndex);

    // A new look-ahead re-plans the limiter's filters: once per drag, not per pixel.
    lookAheadTimeSlider.setChangeNotificationOnlyOnRelease (true);
}

void BrinkUI::configureMeters()
{
    for (auto* meter : { &levelMeter, &changeMeter })
    {
        meter->setCompactMode (true);
        // Peaks hold for as long as the history that the time axis spans.
        meter->setPeakHoldTime (historySeconds);
        meter->setColour (gui::colourIds::levelMeterBackground, juce::Colours::transparentBlack);
        meter->setColour (gui::colourIds::levelMeterTrack, meterTrack);
        meter->setOversamplingFactor (1);
    }
}

void BrinkUI::prepareMeters (const audio::SignalFormat& format)
{
    levelMeter.prepare (format);
    changeMeter.prepare (format);
}

void BrinkUI::followOutputFormat()
{
    const auto format = brinkProcessor.copyOutputFormat();

    // Only levelMeter's format is compared, because prepareMeters prepares both meters together.
    if (! (format == levelMeter.getFormat()))
        prepareMeters (format);
}

void BrinkUI::updateAutoReleaseButton()
{
    // A value above 0.5 counts as on.
    autoReleaseButton.setToggleState (brinkProcessor.getParameterValue (Limiter::autoReleaseIndex) > 0.5f,
                                      juce::dontSendNotification);
}

void BrinkUI::updateOversamplingBox()
{
    oversamplingBox.setSelectedItemIndex (oversamplingItemIndex (brinkProcessor.getParameterValue (Limiter::oversamplingIndex)),
                                          juce::dontSendNotification);
}

void BrinkUI::updateGridLines()
{
    // Lines come from both axes' current ticks, so this runs after every size or range change.
    gainCurveComponent.setGridLines (levelAxis.getTickPositions(), timeAxis.getTickPositions());
}

void BrinkUI::showRangeMenu()
{
    // The menu opens without blocking; the SafePointer makes a choice that arrives after the
    // editor has closed do nothing.
    buildRangeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&dynamicRangeButton),
                                    [editor = juce::Component::SafePointer<BrinkUI> (this)] (int result) {
                                        if (editor != nullptr)
                                            editor->handleRangeMenuResult (result);
                                    });
}

} // namespace rimo::editor
