#pragma once

#include "dsp/SampleRateConversion.h"
#include "editor/Axis.h"
#include "editor/BaseAnalyzer.h"
#include "editor/LevelMeterLayout.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace rimo::editor
{

/** The bar meter: per channel and per 20 ms hop the peak (sample peak, or true peak
    through a 4x upsampler) and the RMS, shown with an instant rise and a fall of a
    fixed rate in dB per second; a peak held over the hold time, the overall peak
    since the last reset, and the per-hop peak history the editor draws as curves.
    Scale type 4 shows gain change: the meter then tracks minima (the deepest gain)
    instead of maxima, and its neutral value is 1.0 instead of 0.

    Threads: as BaseAnalyzer; every operation here runs on the message thread.
    Measurement and the upsampler are guarded by the meter's own mutex, taken inside
    the analyser's lock where both are held. */
class LevelMeter : public BaseAnalyzer
{
public:
    /** The meter scales the settings offer (stored; values fixed). */
    enum class LevelMeterMode : std::int32_t
    {
        digitalFullScale = 0,
        kSystem20 = 1,
        kSystem14 = 2,
        kSystem12 = 3
    };

    /** What the peak measures (stored; values fixed). */
    enum class MeasurementMode : std::int32_t
    {
        samplePeak = 0,
        truePeak = 1
    };

    /** Scale types: the LevelMeterMode values, and gain change. */
    static constexpr int digitalFullScale = 0;
    static constexpr int gainChangeScale = 4;

    /** Ids of the settings properties. */
    static constexpr std::int32_t meterScaleId = 0;
    static constexpr std::int32_t measurementModeId = 1;
    static constexpr std::int32_t peakHoldTimeId = 2;
    static constexpr std::int32_t dropRateId = 3;
    static constexpr std::int32_t midLevelId = 4;
    static constexpr std::int32_t lowLevelScaleId = 5;

    /** Orientations of the bars. */
    static constexpr int horizontal = 0;
    static constexpr int vertical = 1;
    static constexpr int automatic = 2;

    /** Digital full scale, true peak, hold time 3 s, drop rate 48 dB/s; the
        settings hold their defaults but are not applied. Message thread; allocates. */
    LevelMeter();
    ~LevelMeter() override;

    /** The base's prepare, one bar per channel, the upsampler set up for the format
        when measuring true peak, then reset. Message thread; allocates. */
    void prepare (const audio::SignalFormat& format) override;

    /** Empties the queue and restarts the displays, the held peak, the history and
        the overall peak from the neutral value. Message thread. */
    void reset() override;

    /** false clears the overall peak. Message thread. */
    void setHoldPeak (bool hold) override;

    /** Measures one hop of the prepared format's channels; a hop of another channel
        count is skipped. False when no held peak is above the silence level (never
        for gain change). Message thread; takes the meter's mutex; allocates. */
    bool analyse (const audio::Signal<float>& block, std::int64_t position) override;

    /** True unless compact. */
    bool hasSettings() const override;

    /** The six settings rows in id order. Message thread; allocates. */
    std::vector<std::shared_ptr<BasePropertyRepresentation>> getPropertyRepresentations() const override;

    /** Reads drop rate, hold time, measurement mode, meter scale, mid level and
        low-level scale from the settings, each limited to its range. Message thread. */
    void applySettings() override;

    /** 1 measures sample peak; above 1 true peak at that factor. Empties the
        history. Message thread; takes the meter's mutex; allocates the upsampler's
        design. */
    void setOversamplingFactor (int factor);

    /** The span of the history and of the held peak, in seconds (not limited).
        Message thread. */
    void setPeakHoldTime (float seconds);

    /** The per-hop peaks over the hold time, one channel per prepared channel and
        one sample per hop, oldest first, the newest hop last; neutral values where
        no hop was analysed yet. Empty before prepare. Message thread; allocates. */
    audio::Signal<float> getHistoryBlock() const;

    /** Sets the scale type (0 to 4; others count as 0) with its top and zones,
        the floor and the mid level (limited to floor .. top), rebuilds the axis
        ticks and resets. Message thread. */
    void setMeterScale (int type, float midLevelDb, float floorDb);

    /** Bar position of a linear level: 0 at the floor, 1 at the top, linear in dB
        from the mid level to the top and compressed by the low-level scale below.
        Silence (0, negative or NaN) sits at the floor. Any thread. */
    float levelToPosition (float level) const noexcept;

    /** Compact: bars only, 1 px margins, no axis, texts, clip indicators or settings
        button. Message thread. */
    void setCompactMode (bool shouldBeCompact);

    /** horizontal, vertical or automatic (vertical when at least as high as wide).
        Message thread. */
    void setOrientation (int newOrientation);

    // Measured values, one per prepared channel. Message thread.
    const std::vector<float>& getPeakLevels() const noexcept { return peakDisplay; }
    const std::vector<float>& getRmsLevels() const noexcept { return rmsDisplay; }
    const std::vector<float>& getHeldPeaks() const noexcept { return heldPeak; }
    float getOverallPeak() const noexcept { return overallPeak; }

    // Settings in effect. Message thread.
    int getScaleType() const noexcept { return scaleType; }
    float getTopLevel() const noexcept { return topLevel; }
    float getMidLevel() const noexcept { return midLevel; }
    float getFloorLevel() const noexcept { return floorLevel; }
    float getDropRate() const noexcept { return dropRateDbPerSecond; }
    float getPeakHoldTime() const noexcept { return holdTimeSeconds; }
    float getLowLevelScale() const noexcept { return lowLevelScale; }
    int getOversamplingFactor() const noexcept { return oversamplingFactor; }

    /** The laid-out rectangles, one per channel (empty before prepare or while the
        meter has no size), and the overall readout. Message thread. */
    const std::vector<juce::Rectangle<int>>& getBarBounds() const noexcept { return layout.barBounds; }
    const std::vector<juce::Rectangle<int>>& getClipBounds() const noexcept { return layout.clipBounds; }
    const std::vector<juce::Rectangle<int>>& getTextBounds() const noexcept { return layout.textBounds; }
    juce::Rectangle<int> getReadoutBounds() const noexcept { return layout.readoutBounds; }

    /** What a channel's value text shows: its held peak in scale units with two
        decimals, "-inf" below -192. Message thread; allocates. */
    juce::String getValueText (std::size_t channel) const;

    /** What the overall readout shows: the overall peak in dB FS, after "Peak: "
        or "True peak: " when the readout is wider than 96 px. Message thread;
        allocates. */
    juce::String getReadoutText() const;

    /** The meter's scale; hidden when compact. Message thread. */
    const Axis& getAxis() const noexcept { return axis; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

private:
    void addSettings();
    float neutralValue() const noexcept;
    bool tracksMinimum() const noexcept { return scaleType == gainChangeScale; }
    void configureConverter();
    void measure (const audio::Signal<float>& block);
    void trimHistory();
    void updateHeldPeak();
    void rebuildAxisTicks();
    bool isVertical() const noexcept;
    void updateLayout();
    void readColours();
    void paintBar (juce::Graphics& g, std::size_t channel) const;
    void paintValueText (juce::Graphics& g, std::size_t channel) const;
    void paintReadout (juce::Graphics& g) const;

    float dropRateDbPerSecond = 48.0f;
    float lowLevelScale = 0.25f;
    float topLevel = 0.0f;
    float midLevel = -100.0f;
    float floorLevel = -100.0f;
    float zone1 = -14.0f;
    float zone2 = -10.0f;
    std::mutex meterLock;
    int scaleType = digitalFullScale;
    bool compact = false;
    int orientation = automatic;
    std::vector<float> rmsDisplay;
    std::vector<float> peakDisplay;
    std::vector<float> heldPeak;
    std::deque<std::vector<float>> hopHistory;
    float overallPeak = 0.0f;
    float holdTimeSeconds = 3.0f;
    int oversamplingFactor = 4;
    audio::SampleRateConversion converter;
    LevelMeterLayout layout;
    Axis axis;
    juce::Colour backgroundColour;
    juce::Colour trackColour;
    juce::Colour middleColour;
    juce::Colour highColour;
    juce::Colour lowColour;
};

} // namespace rimo::editor
