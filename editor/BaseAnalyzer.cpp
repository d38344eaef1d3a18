/*
 * Implements the analyser base around one queue that two threads share. write, on the audio
 * thread, pushes blocks into the queue under the recursive lock, drops silent blocks while idle
 * and counts an overflow when more than a second is waiting. The timer, on the message thread,
 * reports counted overflows, takes whole hops out under the lock and analyses them outside it. It
 * then sets idle from the analysis and from whether loud audio arrived meanwhile. prepare must
 * come first, since it sets the rate that write needs and the hop size that takeHops cuts by.
 */
#include "editor/BaseAnalyzer.h"

#include "framework/values/NumericFunctions.h"
#include "gui/themes/Icons.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace rimo::editor
{

BaseAnalyzer::BaseAnalyzer()
    : gui::DockableComponent ({}),
      settingsButton (juce::translate ("Settings"), juce::translate ("Show Analyzer Settings"))
{
    startTimer (timerIntervalMs);
    settingsButton.setIcon (gui::createIcon (gui::Icon::Wrench));
    settingsButton.setStyleFlags (gui::IconButton::noBackgroundStyle);
    settingsButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withBrightness (0.7f));
    settingsButton.addListener (this);
    addChildComponent (settingsButton);
    settings.addListener (this);
}

BaseAnalyzer::~BaseAnalyzer()
{
    // The dialog edits our settings container, which goes with us.
    delete settingsDialog.getComponent();
    stopTimer();
    settings.removeListener (this);
}

std::int32_t BaseAnalyzer::write (const audio::Signal<float>& block)
{
    write (block, isSilent (block));
    return block.getNumSamples();
}

void BaseAnalyzer::write (const audio::Signal<float>& block, bool silent)
{
    const Lock hold (lock);

    // Unprepared, the one-second bound would count every block as an overflow.
    if (sampleRate <= 0.0)
        return;

    // Checked before the push, so the block being written still goes into the emptied queue. At
    // 48000 Hz a queue holding 48001 samples is dropped whole and counted once.
    if (queue.getNumSamples() > static_cast<std::int64_t> (sampleRate))
    {
        queue.clear();
        ++pendingOverflows;
    }

    // Any loud block wakes the analyser; activatedSinceTaken tells the timer this happened even if
    // the hops it already took were silent.
    if (! silent)
    {
        idle = false;
        activatedSinceTaken = true;
    }

    if (! idle)
        queue.push (block);
}

bool BaseAnalyzer::isSilent (const audio::Signal<float>& block) noexcept
{
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();

    if (! block.hasData() || numChannels == 0 || numSamples == 0)
        return true;

    double sumOfSquares = 0.0;

    for (int c = 0; c < numChannels; ++c)
    {
        // Each channel's normL2 is squared and added, giving the sum of squares over every sample
        // of every channel.
        const auto norm = static_cast<double> (kit::normL2 (block.getReadPointer (c), numSamples));
        sumOfSquares += norm * norm;
    }

    // RMS over all channels together: two channels of 100 samples each at 1e-11 give a sum of
    // 2e-20, a mean of 1e-22 and an RMS of 1e-11, which is silent.
    return std::sqrt (sumOfSquares / (static_cast<double> (numChannels) * numSamples)) <= silenceLevel;
}

void BaseAnalyzer::prepare (const audio::SignalFormat& newFormat)
{
    const Lock hold (lock);
    format = newFormat;
    // A rate that is not finite and positive leaves the analyser unprepared; the
    // limiter takes rates whose fiftieth is no longer an int.
    const bool usable = audio::isUsableSampleRate (newFormat.sampleRate);
    sampleRate = usable ? newFormat.sampleRate : 0.0;
    // Hops are a fiftieth of a second: 48000 Hz gives 960 samples, 44100 Hz gives 882, and an
    // unprepared rate of 0 gives 0.
    blockSize = static_cast<int> (roundHalfToEven (std::min (sampleRate / 50.0, static_cast<double> (std::numeric_limits<int>::max()))));
    // The queue advances by a whole hop, so consecutive hops do not overlap.
    hopSize = blockSize;
    idle = false;
    // Samples queued at the former rate are dropped rather than cut into hops of the new size.
    queue.clear();
}

void BaseAnalyzer::reset()
{
    const Lock hold (lock);
    queue.clear();
    idle = false;
}

void BaseAnalyzer::setTempoInfo (const TempoInfo& info)
{
    tempoInfo = info;
    repaint();
}

void BaseAnalyzer::setHoldPeak (bool) {}

bool BaseAnalyzer::hasSettings() const
{
    return false;
}

std::vector<std::shared_ptr<BasePropertyRepresentation>> BaseAnalyzer::getPropertyRepresentations() const
{
    return {};
}

void BaseAnalyzer::applySettings() {}

void BaseAnalyzer::showSettings()
{
    // The SafePointer makes a dialog close that arrives after the analyser is gone do nothing.
    const juce::Component::SafePointer<BaseAnalyzer> target (this);
    settingsDialog = gui::PropertyEditor::showDialog (juce::translate ("Analyzer Settings"), &settings, this,
                                                      getPropertyRepresentations(), this,
                                                      [target] (int result) {
                                                          if (target != nullptr)
                                                              target->settingsDialogClosed (result);
                                                      });
}

void BaseAnalyzer::settingsDialogClosed (int result)
{
    if (result == gui::PropertyEditor::applied)
        applySettings();
}

void BaseAnalyzer::settingsApplied (gui::PropertyPageComponent*, PropertyContainer*)
{
    applySettings();
}

bool BaseAnalyzer::isIdle() const
{
    const Lock hold (lock);
    return idle;
}

std::int64_t BaseAnalyzer::getNumQueuedSamples() const
{
    const Lock hold (lock);
    return queue.getNumSamples();
}

void BaseAnalyzer::timerCallback()
{
    reportOverflows();
    const auto hops = takeHops();

    if (hops.empty())
        return;

    // Analysed outside the lock, so the audio thread never waits for an analysis.
    bool showsSomething = true;

    // Every hop is analysed in order, but only the last hop's answer decides idle below.
    for (const auto& hop : hops)
        showsSomething = analyse (hop, analysisPosition);

    {
        const Lock hold (lock);
        // Idle only when the last hop showed nothing and no loud block was written since takeHops.
        idle = ! showsSomething && ! activatedSinceTaken;
    }

    repaint();
}

void BaseAnalyzer::mouseDoubleClick (const juce::MouseEvent&)
{
    reset();
}

void BaseAnalyzer::resized()
{
    updateSettingsButton();
}

void BaseAnalyzer::buttonClicked (juce::Button* button)
{
    if (button == &settingsButton)
        showSettings();
}

void BaseAnalyzer::updateSettingsButton()
{
    settingsButton.setVisible (hasSettings());
    settingsButton.setBounds (settingsButtonInset, getHeight() - settingsButtonSide, settingsButtonSide, settingsButtonSide);
}

void BaseAnalyzer::propertyChanged (std::int32_t, const Variant&)
{
    applySettings();
}

void BaseAnalyzer::addPersistentKey (std::string key, std::int32_t id)
{
    persistentKeys.emplace_back (std::move (key), id);
}

std::vector<audio::Signal<float>> BaseAnalyzer::takeHops()
{
    const Lock hold (lock);
    std::vector<audio::Signal<float>> hops;

    // Strictly more than one hop must wait: with 960-sample hops, 960 queued samples give none and
    // 961 give one, leaving one sample queued.
    if (idle || queue.getNumSamples() <= blockSize)
        return hops;

    // Cleared under the same lock as the take, so a loud block written after this sets it again
    // before the idle check.
    activatedSinceTaken = false;

    // With a hop size of 0 the whole queue goes as one hop, since the loop below advances only by
    // the hop size.
    if (blockSize == 0)
    {
        hops.push_back (queue.read (static_cast<int> (queue.getNumSamples())));
        return hops;
    }

    while (queue.getNumSamples() > blockSize)
    {
        hops.push_back (queue.peek (blockSize));
        queue.discard (hopSize);
    }

    return hops;
}

// On the message thread: a write to a full pipe could block the audio thread.
void BaseAnalyzer::reportOverflows()
{
    // exchange takes the count and zeroes it in one step, so overflows the audio thread counts
    // during the printing are kept for the next tick.
    for (int count = pendingOverflows.exchange (0); count > 0; --count)
        std::cerr << overflowMessage << std::endl;
}

} // namespace rimo::editor
