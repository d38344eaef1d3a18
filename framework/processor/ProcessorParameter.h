#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rimo::audio
{

/** One automatable setting of a processor: a typed value in natural units with its
    name, unit, range, default and display rules. The typed value lives in
    TypedProcessorParameter; this base is what processors, the host bridge and the
    editor see.

    The owner sets the descriptive fields before the processor is shared and never
    changes them afterwards; only the value and the changed flag move later, and
    those are atomic, so any thread may read and set values without a lock. */
class ProcessorParameter
{
public:
    /** Turns a value into its display text. */
    using ValueToText = std::function<std::string (float)>;

    virtual ~ProcessorParameter() = default;

    ProcessorParameter (const ProcessorParameter&) = delete;
    ProcessorParameter& operator= (const ProcessorParameter&) = delete;

    /** The current value as float (a bool gives 0 or 1). Any thread; lock-free. */
    virtual float getValue() const noexcept = 0;

    /** The default value as float. Any thread. */
    virtual float getDefaultValue() const noexcept = 0;

    /** Stores value clamped to the range (and, for whole-number types, rounded to the
        nearest integer, halves to even), then sets changed. A NaN is ignored: nothing
        is stored and changed stays as it was. Returns the state changed had before.
        Any thread; lock-free, never allocates. */
    virtual bool setValue (float value) noexcept = 0;

    /** Writes the range as float into the non-null pointers. Any thread. */
    virtual void getRange (float* min, float* max) const noexcept = 0;

    /** Digits after the decimal point of the display; also sets the smallest change
        that counts. Any thread. */
    virtual std::int32_t getDecimals() const noexcept { return decimals; }

    /** Display text of value: valueToText when set, otherwise value with
        getDecimals() digits after the point (0 to 60), a blank and the unit, by the
        "C" rules whatever the process locale ("1.50 dB"). Allocates. */
    std::string getText (float value) const;

    /** A valueToText that picks texts[i] for value rounded to the nearest integer i
        (halves to even), and the translation of "Invalid", taken at each call, for
        every i outside the list and for NaN. Allocates. */
    static ValueToText makeChoiceText (std::vector<std::string> texts);

    /** Display and host name (UTF-8). */
    std::string name;

    /** Unit shown after values (UTF-8). */
    std::string unit;

    /** Host mapping: 0 linear, 1 logarithmic. */
    std::int32_t scaleType = 0;

    /** Optional display text of a value; see getText. */
    ValueToText valueToText;

    /** Digits after the decimal point. */
    std::int32_t decimals = 0;

    /** True when the host steps through whole values. */
    bool isDiscrete = false;

    /** Host flag. */
    bool isMetaParameter = false;

    /** Host flag. */
    bool isAutomatable = true;

    /** Set by every stored setValue from any thread; read and cleared by the owning
        processor at the start of a block (exchange (false)). */
    std::atomic<bool> changed { false };

    /** True while an editor control holds a gesture on this parameter. Message
        thread only. */
    bool inGesture = false;

protected:
    /** discrete: the initial isDiscrete. */
    explicit ProcessorParameter (bool discrete) noexcept;
};

} // namespace rimo::audio
