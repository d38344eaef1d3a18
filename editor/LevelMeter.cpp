/*
 * Measures level per channel and maps it onto the bar scale. analyse takes meterLock, optionally
 * passes the block through the upsampler, and hands it to measure. measure computes each channel's
 * peak (the minimum magnitude for gain change) and a scaled normL2 value, moves the displays
 * towards them, appends the peaks as one hop to hopHistory, trims the history to the hold time and
 * recomputes heldPeak from what remains. applySettings copies the settings into fields.
 * setMeterScale sets top, zones, floor and mid level, rebuilds the axis ticks through
 * levelToPosition and then resets, so every scale change also clears displays and history.
 */
#include "editor/LevelMeter.h"

#include "framework/representations/MultipleChoiceRepresentation.h"
#include "framework/representations/TextEditorRepresentation.h"
#include "framework/values/Localization.h"
#include "framework/values/NumericFunctions.h"

#include <algorithm>
#include <cmath>

namespace rimo::editor
{
namespace
{
    using MeterLock = std::lock_guard<std::mutex>;

    // Upper bound for the hold time, applied only by applySettings; setPeakHoldTime stores any
    // value.
    constexpr float maxHoldTimeSeconds = 60.0f;
    // applySettings clamps the low-level divisor to 1 .. 64, so lowLevelScale stays within 1/64 ..
    // 1.
    constexpr int maxLowLevelDivisor = 64;
    // Upsampling factor for true peak; sample peak uses 1, which bypasses the converter entirely.
    constexpr int truePeakFactor = 4;

    // Indexed by scale type 0 .. 3; setMeterScale handles type 4 itself, so the table is never
    // read at index 4.
    struct ScaleLevels
    {
        float top;
        float zone1;
        float zone2;
    };

    // Top and zones of scale types 0 to 3 (dB FS and the K-System scales); gain
    // change puts both zones at the floor.
    constexpr ScaleLevels scaleLevels[] = { { 0.0f, -14.0f, -10.0f },
                                            { 20.0f, 0.0f, 4.0f },
                                            { 14.0f, 0.0f, 4.0f },
                                            { 12.0f, 0.0f, 4.0f } };

    // Scale marks offered to the axis, in scale units.
    constexpr int tickCandidates[] = { -100, -90, -80, -70, -60, -50, -40, -30, -20, -18, -16, -14, -12, -10,
                                       -8, -6, -4, -2, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 };

    std::string translatedLabel (const char* text)
    {
        return juce::translate (text).toStdString();
    }

    // Returns 0 for an empty vector, so analyse's silence test then compares 0 against
    // silenceLevel.
    float largest (const std::vector<float>& values)
    {
        return values.empty() ? 0.0f : *std::max_element (values.begin(), values.end());
    }
} // namespace

LevelMeter::LevelMeter()
{
    setName (juce::translate ("Level Meter"));
    setTitle (juce::translate ("Level Meter"));
    addSettings();
    addAndMakeVisible (axis);
    // Floor and mid level are both -100. midLevel resolves to -100, compressedSpan to 0, and the
    // whole bar is linear in dB. This call also builds the ticks and resets the displays.
    setMeterScale (digitalFullScale, -100.0f, -100.0f);
    updateLayout();
    readColours();
}

LevelMeter::~LevelMeter() = default;

void LevelMeter::addSettings()
{
    auto& container = getSettings();
    container.setProperty (meterScaleId, Variant (LevelMeterMode::digitalFullScale), false);
    container.setProperty (measurementModeId, Variant (MeasurementMode::truePeak), false);
    container.setProperty (peakHoldTimeId, 3.0f, false);
    container.setProperty (dropRateId, 48.0f, false);
    container.setProperty (midLevelId, -20.0f, false);
    // The divisor 4 matches the member's initial lowLevelScale of 0.25. If the property is absent,
    // applySettings falls back to 1 instead.
    container.setProperty (lowLevelScaleId, std::int32_t { 4 }, false);

    addPersistentKey ("METERSCALE-ID", meterScaleId);
    addPersistentKey ("MEASUREMENT-MODE", measurementModeId);
    addPersistentKey ("PEAKHOLDTIME", peakHoldTimeId);
    addPersistentKey ("DROPRATE", dropRateId);
    addPersistentKey ("MIDLEVEL", midLevelId);
    addPersistentKey ("LOWLEVELSCALE", lowLevelScaleId);
}

std::vector<std::shared_ptr<BasePropertyRepresentation>> LevelMeter::getPropertyRepresentations() const
{
    using localization::translate;

    const std::vector<std::pair<std::string, LevelMeterMode>> scales {
        { translatedLabel ("Digital full-scale"), LevelMeterMode::digitalFullScale },
        { translatedLabel ("K-20 (K-System large theater)"), LevelMeterMode::kSystem20 },
        { translatedLabel ("K-14 (K-System home theater)"), LevelMeterMode::kSystem14 },
        { translatedLabel ("K-12 (K-System broadcast)"), LevelMeterMode::kSystem12 }
    };
    const std::vector<std::pair<std::string, MeasurementMode>> modes {
        { translatedLabel ("Sample peak"), MeasurementMode::samplePeak },
        { translatedLabel ("True peak"), MeasurementMode::truePeak }
    };

    // Rows follow the property ids 0 .. 5 in order.
    return {
        std::make_shared<MultipleChoiceRepresentation<LevelMeterMode>> (meterScaleId, translate ("Meter scales"), scales),
        std::make_shared<MultipleChoiceRepresentation<MeasurementMode>> (measurementModeId, translate ("Measurement mode"), modes),
        std::make_shared<TextEditorRepresentation> (peakHoldTimeId, translate ("Peak hold time (s)"),
                                                    std::vector<std::string> { "3", "5", "10", "30", "60" }),
        std::make_shared<TextEditorRepresentation> (dropRateId, translate ("Level drop rate (dB/s)"),
                                                    std::vector<std::string> { "24", "48", "72", "96" }),
        std::make_shared<TextEditorRepresentation> (midLevelId, translate ("Level Scale Threshold (dB)"),
                                                    std::vector<std::string> { "-16", "-20", "-24", "-28", "-32", "-36", "-40", "-48" }),
        std::make_shared<TextEditorRepresentation> (lowLevelScaleId, translate ("Downscaling factor for low levels"),
                                                    std::vector<std::string> { "1", "2", "4", "6", "8" })
    };
}

void LevelMeter::applySettings()
{
    const auto& container = getSettings();
    // A negative rate becomes 0. measure's fall factor is then 10^0 = 1, so displays change only
    // when a new extreme jumps them.
    dropRateDbPerSecond = std::max (0.0f, container.getProperty<float> (dropRateId, 48.0f));
    holdTimeSeconds = std::clamp (container.getProperty<float> (peakHoldTimeId, 3.0f), 0.0f, maxHoldTimeSeconds);

    const auto mode = container.getProperty<MeasurementMode> (measurementModeId, MeasurementMode::truePeak);
    // setOversamplingFactor also clears the history and configures the converter once a format is
    // prepared.
    setOversamplingFactor (mode == MeasurementMode::truePeak ? truePeakFactor : 1);

    const auto scale = container.getProperty<LevelMeterMode> (meterScaleId, LevelMeterMode::digitalFullScale);
    // setMeterScale replaces an out-of-range type with digital full scale and resets, so applying
    // settings always restarts the displays and history. The floor is fixed at -100.
    setMeterScale (static_cast<int> (scale), container.getProperty<float> (midLevelId, -20.0f), -100.0f);

    // For example, a stored 4 gives lowLevelScale 0.25, and 0 or a negative value is raised to 1.
    const auto divisor = std::clamp (container.getProperty<std::int32_t> (lowLevelScaleId, 1), 1, maxLowLevelDivisor);
    lowLevelScale = 1.0f / static_cast<float> (divisor);
}

void LevelMeter::prepare (const audio::SignalFormat& newFormat)
{
    BaseAnalyzer::prepare (newFormat);
    // Runs after the base prepare, so the layout gets one bar per channel of the new format.
    updateLayout();

    if (oversamplingFactor > 1)
        configureConverter();

    // Sizes the per-channel vectors to the new channel count. measure skips any block whose
    // channel count differs from that size.
    reset();
}

void LevelMeter::reset()
{
    BaseAnalyzer::reset();

    const auto numChannels = static_cast<std::size_t> (getFormat().getNumChannels());
    // Neutral is 1 for gain change and 0 otherwise, so the first measured hop moves every display
    // in its tracking direction.
    rmsDisplay.assign (numChannels, neutralValue());
    peakDisplay.assign (numChannels, neutralValue());
    heldPeak.assign (numChannels, neutralValue());
    hopHistory.clear();

    if (oversamplingFactor > 1)
        converter.reset();

    overallPeak = 0.0f;
    repaint();
}

void LevelMeter::setHoldPeak (bool hold)
{
    // Only clearing has an effect; true leaves the overall peak accumulating.
    if (hold)
        return;

    overallPeak = 0.0f;
    repaint();
}

bool LevelMeter::analyse (const audio::Signal<float>& block, std::int64_t)
{
    // Held across the upsampler as well as measure, because setOversamplingFactor reconfigures the
    // converter under the same mutex.
    const MeterLock hold (meterLock);
    const int numChannels = getFormat().getNumChannels();

    // The negated comparison also rejects a NaN sample rate.
    if (numChannels == 0 || ! (getSampleRate() > 0.0))
        return false;

    // Blocks of a new format can arrive before the meter is prepared for it.
    if (block.getNumChannels() == numChannels)
        measure (oversamplingFactor < 2 ? block : converter.processSignal (block, false));

    // Gain change always reports activity. Otherwise, activity lasts while the largest held peak
    // is above silenceLevel, which is up to one hold time after the signal stops.
    return tracksMinimum() || static_cast<double> (largest (heldPeak)) > silenceLevel;
}

bool LevelMeter::hasSettings() const
{
    return ! compact;
}

void LevelMeter::setOversamplingFactor (int factor)
{
    const MeterLock hold (meterLock);
    oversamplingFactor = factor;
    // Hops measured at the old factor would mix sample and true peaks in the held peak.
    hopHistory.clear();

    // Without a format the converter stays unconfigured; prepare configures it later.
    if (factor > 1 && getFormat().getNumChannels() > 0 && getSampleRate() > 0.0)
        configureConverter();
}

void LevelMeter::setPeakHoldTime (float seconds)
{
    holdTimeSeconds = seconds;
}

audio::Signal<float> LevelMeter::getHistoryBlock() const
{
    const int hopLength = getBlockSize();

    if (hopLength == 0)
        return {};

    const int numChannels = getFormat().getNumChannels();
    // In float, as the hold time is, so that decimal hold times give whole hops.
    const int length = std::max (0, static_cast<int> (holdTimeSeconds * static_cast<float> (getSampleRate()) / static_cast<float> (hopLength)));
    const int numEntries = std::min (length, static_cast<int> (hopHistory.size()));
    const int firstEntry = static_cast<int> (hopHistory.size()) - numEntries;
    // Missing hops are padded at the front. With length 150 and 40 entries, samples 0 .. 109 stay
    // neutral and the entries fill 110 .. 149. Longer histories contribute only their newest
    // length entries.
    const int padding = length - numEntries;

    audio::Signal<float> history (numChannels, length, neutralValue());

    for (int i = 0; i < numEntries; ++i)
    {
        const auto& entry = hopHistory[static_cast<std::size_t> (firstEntry + i)];

        for (int c = 0; c < numChannels; ++c)
            history.getWritePointer (c)[padding + i] = entry[static_cast<std::size_t> (c)];
    }

    return history;
}

void LevelMeter::setMeterScale (int type, float midLevelDb, float floorDb)
{
    scaleType = type >= 0 && type <= gainChangeScale ? type : digitalFullScale;
    floorLevel = floorDb;

    if (scaleType == gainChangeScale)
    {
        topLevel = 0.0f;
        // Both zones sit at the floor, so gain change has no zone boundaries above it.
        zone1 = floorDb;
        zone2 = floorDb;
    }
    else
    {
        const auto& levels = scaleLevels[scaleType];
        topLevel = levels.top;
        zone1 = levels.zone1;
        zone2 = levels.zone2;
    }

    // The mid level is limited to floor .. top. For K-14 (top 14), mid -20 stays -20, mid 30
    // becomes 14 and mid -120 becomes -100.
    midLevel = floorLevel > midLevelDb ? floorLevel : std::min (midLevelDb, topLevel);
    rebuildAxisTicks();
    reset();
}

float LevelMeter::levelToPosition (float level) const noexcept
{
    // Non-positive and NaN levels take floor - top, which the next line turns into exactly the
    // floor. Scale units are top plus dB FS, so for K-20 a level of -20 dB FS reads 0.
    const float levelDb = level > 0.0f ? 20.0f * std::log10 (level) : floorLevel - topLevel;
    const float scaled = topLevel + std::max (levelDb, floorLevel - topLevel);
    const float compressedSpan = (midLevel - floorLevel) * lowLevelScale;
    const float span = compressedSpan + (topLevel - midLevel);

    // Worked example: top 0, floor -100, mid -20 and scale 0.25 give compressedSpan 80 * 0.25 = 20
    // and span 40. A level of -20 dB FS maps to 80 * 0.25 / 40 = 0.5, -10 dB FS to (20 + 10) / 40
    // = 0.75, and 0 dB FS to 1. Levels above top exceed 1.
    if (scaled <= midLevel)
        return (scaled - floorLevel) * lowLevelScale / span;

    return (compressedSpan + (scaled - midLevel)) / span;
}

void LevelMeter::setCompactMode (bool shouldBeCompact)
{
    compact = shouldBeCompact;
    updateLayout();
}

void LevelMeter::setOrientation (int newOrientation)
{
    orientation = newOrientation;
    updateLayout();
}

void LevelMeter::resized()
{
    updateLayout();
}

bool LevelMeter::isVertical() const noexcept
{
    return orientation == vertical || (orientation == automatic && getHeight() >= getWidth());
}

void LevelMeter::updateLayout()
{
    updateSettingsButton();
    // The layout is recomputed even without area, so the bar bounds follow the current size.
    layout = LevelMeterLayout::compute (getWidth(), getHeight(), getFormat().getNumChannels(), compact, isVertical());

    // A meter without area has no place for the axis: it stays where it was.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    axis.setVisible (! compact);
    axis.setMargin (layout.axisMargin);
    axis.setBounds (layout.axisBounds);
    axis.setOrientation (isVertical() ? Axis::left : Axis::bottom);
}

void LevelMeter::rebuildAxisTicks()
{
    std::vector<Axis::Tick> ticks;

    for (const int candidate : tickCandidates)
    {
        // Below the floor a level sits at the floor too; its label would name the floor wrongly.
        if (static_cast<float> (candidate) < floorLevel)
            continue;

        // The candidate is converted from scale units to gain. For K-20, mark 0 is -20 dB FS, a
        // gain of 0.1. Marks above the top land beyond 1 and are dropped.
        const float position = levelToPosition (decibelsToGain (static_cast<float> (candidate) - topLevel));

        if (position <= 1.0f)
            ticks.emplace_back (juce::String (candidate), position);
    }

    // The axis range is in scale units, floor to top, matching the tick labels.
    axis.setRange (floorLevel, topLevel);
    axis.setCustomTicks (ticks);
}

float LevelMeter::neutralValue() const noexcept
{
    return tracksMinimum() ? 1.0f : 0.0f;
}

void LevelMeter::configureConverter()
{
    converter.setParameterValue (audio::SampleRateConversion::linearInterpolationIndex, 0.0f, nullptr, true);
    converter.setParameterValue (audio::SampleRateConversion::upSamplingFactorIndex, static_cast<float> (oversamplingFactor), nullptr, true);
    converter.setParameterValue (audio::SampleRateConversion::cutOffScalingIndex, 100.0f, nullptr, true);

    auto upsampled = getFormat();
    // For example, 48000 Hz at factor 4 gives an output rate of 192000 Hz.
    upsampled.sampleRate *= oversamplingFactor;
    converter.setSignalFormats (getFormat(), upsampled);
}

void LevelMeter::measure (const audio::Signal<float>& block)
{
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();

    // The upsampler returns nothing while it fills after a reset.
    if (numSamples == 0 || numChannels != static_cast<int> (peakDisplay.size()))
        return;

    const auto magnitudes = audio::absolute (block);
    // The block may be upsampled, so its sample count is divided by factor times rate. 3840
    // samples at 4 * 48000 Hz give 0.02 s, the hop's real duration.
    const double duration = numSamples / (std::max (oversamplingFactor, 1) * getSampleRate());
    // Per-hop decay factor. At 48 dB/s over 0.02 s the decay is 0.96 dB, giving 10^(-0.048) ≈
    // 0.895.
    const auto fall = static_cast<float> (std::pow (10.0, -duration * static_cast<double> (dropRateDbPerSecond) / 20.0));
    const auto rmsScale = static_cast<float> (std::sqrt (2.0 / numSamples));
    std::vector<float> hop (static_cast<std::size_t> (numChannels));

    // A new extreme shows at once; otherwise the display moves towards the value.
    const auto follow = [this, fall] (float& display, float value) {
        const bool jumps = tracksMinimum() ? value < display : value > display;
        // The display moves the fraction 1 - fall towards the value. With fall 0.895, a display of
        // 1.0 and a value of 0 give 0.895.
        display = jumps ? value : fall * display + (1.0f - fall) * value;
    };

    for (int c = 0; c < numChannels; ++c)
    {
        const auto index = static_cast<std::size_t> (c);
        const float* samples = magnitudes.getReadPointer (c);
        const float value = tracksMinimum() ? kit::minimum (samples, numSamples) : kit::maximum (samples, numSamples);
        const float rms = kit::normL2 (samples, numSamples) * rmsScale;

        hop[index] = value;
        // The overall peak takes the maximum even for gain change.
        overallPeak = std::max (overallPeak, value);
        follow (peakDisplay[index], value);
        follow (rmsDisplay[index], rms);
    }

    // The order matters. The hop is pushed first, so trimHistory and updateHeldPeak always see at
    // least one entry, and the held peak covers only the trimmed window.
    hopHistory.push_back (std::move (hop));
    trimHistory();
    updateHeldPeak();
}

// The newest entry always stays, however short the hold time.
void LevelMeter::trimHistory()
{
    // Hops of at least a sample, so rates too low for a hop still bound the history;
    // one division in float, so that a decimal hold time spans whole hops exactly.
    const auto hopSamples = static_cast<float> (std::max (getBlockSize(), 1));
    const auto rate = static_cast<float> (getSampleRate());

    // With 960-sample hops at 48000 Hz and a 3 s hold, entries are dropped while size * 0.02 > 3,
    // leaving 150. A hold time of 0 leaves one entry.
    while (hopHistory.size() > 1 && static_cast<float> (hopHistory.size()) * hopSamples / rate > holdTimeSeconds)
        hopHistory.pop_front();
}

void LevelMeter::updateHeldPeak()
{
    for (std::size_t c = 0; c < heldPeak.size(); ++c)
    {
        // Seeding with the front entry keeps the result a measured value in both min and max mode,
        // rather than the neutral value.
        float held = hopHistory.front()[c];

        for (const auto& entry : hopHistory)
            held = tracksMinimum() ? std::min (held, entry[c]) : std::max (held, entry[c]);

        heldPeak[c] = held;
    }
}

} // namespace rimo::editor
