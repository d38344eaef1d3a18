#pragma once

#include "framework/processor/LatencyInfo.h"
#include "framework/processor/ParameterInfo.h"
#include "framework/processor/ProcessorParameter.h"
#include "framework/processor/ProcessorState.h"
#include "framework/signals/Signal.h"
#include "framework/signals/SignalFormat.h"
#include "framework/streams/BinaryInputStream.h"
#include "framework/streams/BinaryOutputStream.h"
#include "framework/values/Guid.h"
#include "framework/values/ListenerList.h"
#include "framework/values/PropertyContainer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rimo::audio
{

class ProcessorUI;

/** The interface through which the host bridge, the settings manager and the
    editors drive a signal processor, whatever the host format: signal formats and
    block size, latency, parameters by index, processing, state, name, identifier
    and editor.

    A derived processor owns its parameters as members and registers them by index
    in its constructor (registerParameter). Processors are shared through shared
    pointers and are neither copied nor moved.

    Threads: processing and in-block parameter changes run on the audio thread;
    formats, reset, state and editor calls on the message or set-up thread. The base
    takes no lock on the audio thread: parameter values are atomic, and listener
    calls walk a snapshot of the listener list (see ListenerList), so listeners may
    come and go on the message thread while the audio thread notifies. Listener
    calls run on the thread that caused them. */
class BaseAudioProcessor : public PropertyContainer
{
public:
    /** Hears about a processor's changes. Every operation does nothing by default.
        A listener removes itself before it is destroyed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Parameter index now holds value (the value stored, after clamping and
            rounding). sender is what the caller of setParameterValue passed (null
            for editor gestures and state loads). Any thread; keep it short. */
        virtual void parameterChanged (std::int32_t /*index*/, float /*value*/, const void* /*sender*/) {}

        /** An editor control, a reset, a preset or a step to a snapshot
            (loadStateAsGestures) began changing parameter index. */
        virtual void parameterGestureBegin (std::int32_t /*index*/) {}

        /** The gesture on parameter index ended. */
        virtual void parameterGestureEnd (std::int32_t /*index*/) {}

        /** A state or preset was applied; parameter values changed without
            parameterChanged. */
        virtual void stateLoaded() {}

        /** The processor's formats changed to input and output. */
        virtual void signalFormatChanged (const SignalFormat& /*input*/, const SignalFormat& /*output*/) {}

        /** The range or texts of parameter index changed; sent only by derived
            processors (notifyParameterInfoChanged). */
        virtual void parameterInfoChanged (std::int32_t /*index*/) {}
    };

    /** Marks the custom-data section of the state stream. */
    static constexpr std::uint64_t customDataTag = ProcessorState::customDataTag;

    BaseAudioProcessor() = default;
    ~BaseAudioProcessor() override = default;

    BaseAudioProcessor (const BaseAudioProcessor&) = delete;
    BaseAudioProcessor& operator= (const BaseAudioProcessor&) = delete;

    //==============================================================================
    // Set-up. Message or set-up thread, never while processing.

    /** Stores both formats and tells every listener (signalFormatChanged with the
        stored formats), unless both equal the stored ones (rate and type list), in
        which case nothing happens. Returns true. Overrides call this first, then
        add their own checks. Allocates. */
    virtual bool setSignalFormats (const SignalFormat& input, const SignalFormat& output);

    /** Stores the largest block, in samples, the host will pass. */
    virtual void setMaximumBlockSize (std::int32_t numSamples);

    /** The processor's delays; the base reports none. Any thread. */
    virtual LatencyInfo getLatencyInfo() const;

    /** Whether input and output formats may differ; false in the base. */
    virtual bool supportsDifferentInOutFormats() const;

    /** Clears the processing state; nothing in the base. */
    virtual void reset();

    /** Extension points nothing calls; they do nothing in the base. */
    virtual void firstReservedHook();
    virtual void secondReservedHook();

    //==============================================================================
    // Parameters by index, in their natural units. Any thread unless noted; the
    // queries never allocate except where they return texts or records.
    // getParameterRange, getParameterValue, setParameterValue, resetParameter and
    // setParameterValueAsGesture throw std::out_of_range "Parameter index" for an
    // index below 0 or not below getNumParameters().

    /** Writes the parameter's range into the non-null pointers; an index without a
        parameter leaves them unchanged. */
    virtual void getParameterRange (std::int32_t index, float* min, float* max) const;

    /** True when index is in the table and holds a parameter; never throws. */
    virtual bool hasParameter (std::int32_t index) const;

    /** The parameter's value; 0 for an index without a parameter. Lock-free. */
    virtual float getParameterValue (std::int32_t index) const;

    /** Stores value when it differs from the current value by more than half a
        unit of the parameter's last decimal (0.5 * 10^-decimals; a NaN never does);
        the parameter clamps and rounds it. With notify, every listener then hears
        parameterChanged (index, stored value, sender) in list order. Nothing for an
        index without a parameter. Lock-free apart from the listeners' own work;
        does not allocate. */
    virtual void setParameterValue (std::int32_t index, float value, const void* sender, bool notify);

    /** Checks the index, then sends parameterGestureBegin (index) to every
        listener, sets the value as setParameterValue (index, value, no sender,
        notify) does, and sends parameterGestureEnd (index). Message thread. */
    virtual void setParameterValueAsGesture (std::int32_t index, float value);

    /** setParameterValueAsGesture with the parameter's default; nothing for an
        index without a parameter. Message thread. */
    virtual void resetParameter (std::int32_t index);

    /** The parameter's description, or the empty record for an index without a
        parameter (also outside the table). Allocates. */
    virtual ParameterInfo getParameterInfo (std::int32_t index) const;

    /** The parameter's display text of value (its text function, or value with
        its decimals, a blank and its unit); empty for an index without a parameter
        (also outside the table). Allocates. */
    virtual std::string getParameterText (std::int32_t index, float value) const;

    /** The size of the parameter table, indices without a parameter included. */
    virtual std::int32_t getNumParameters() const;

    //==============================================================================
    // Processing. Audio thread.

    /** Processes one block per bus. The base makes outputs copies of the input
        handles (sharing their storage). Allocates the list. */
    virtual void processSignals (const std::vector<Signal<float>>& inputs, std::vector<Signal<float>>& outputs, bool bypass);

    /** processSignals with a one-element input list; returns the first output, or
        an empty signal when there is none. Allocates the lists. */
    virtual Signal<float> processSignal (const Signal<float>& input, bool bypass);

    /** An extension query nothing calls; false in the base. */
    virtual bool reservedQuery() const;

    //==============================================================================
    // State. Message or set-up thread; allocates.

    /** Writes the state stream (ProcessorState) at the stream's position: every
        index of the table with its value (0 where there is no parameter), then,
        for a BaseCustomData processor, its custom data. Returns true; false only
        for a null stream. */
    virtual bool saveState (std::shared_ptr<files::BinaryOutputStream> stream);

    /** Reads a state stream from the stream's position and applies it: each stored
        index that has a parameter gets its value through setParameterValue without
        notification (so it is thresholded and clamped); other indices and
        parameters no entry names are left alone; a BaseCustomData processor gets
        the custom data when the stream has the section. Then every listener hears
        stateLoaded, and the result is true; the stream stands exactly at the end of
        the state.

        The stream is read whole before anything is applied: a short or damaged
        stream (or a null one) changes nothing, sends nothing, puts the position
        back and returns false. False too when applying a value throws
        std::out_of_range. isLoading() is true while values are applied. */
    virtual bool loadState (std::shared_ptr<files::BinaryInputStream> stream);

    /** loadState, but as the user would make the change in the editor: first each
        stored index that has a parameter and whose value the state changes (by
        setParameterValue's rule) gets it through setParameterValueAsGesture, so
        the listeners hear parameterGestureBegin, parameterChanged and
        parameterGestureEnd for exactly the parameters that change; then loadState
        takes the rest (custom data, stateLoaded). For the editor's own steps
        between snapshots (undo, redo, A/B); the same result as loadState for a
        null, short or damaged stream, which sends no gesture. */
    bool loadStateAsGestures (std::shared_ptr<files::BinaryInputStream> stream);

    //==============================================================================
    // Identity and editor. Message thread.

    /** The processor's name (UTF-8); empty in the base. */
    virtual std::string getName() const;

    /** The identifier of the processor type; all zero in the base. */
    virtual Guid getProcessorId() const;

    /** Whether createEditor makes an editor; false in the base. */
    virtual bool hasEditor() const;

    /** A new editor that the caller owns, or null (the base). */
    virtual ProcessorUI* createEditor();

    /** A general option kept for derived processors. Any thread. */
    virtual void setFlag (bool newFlag);
    virtual bool getFlag() const;

    //==============================================================================
    // Non-virtual.

    /** Puts parameter at index, growing the table with empty entries up to it and
        replacing any parameter there. The processor does not own it. Constructor
        of the derived processor only; a negative index is ignored. Allocates. */
    void registerParameter (std::int32_t index, ProcessorParameter* parameter);

    /** The parameter at index, or null (also outside the table). Any thread;
        lock-free. The editor's controls use it for the gesture flag. */
    ProcessorParameter* getParameter (std::int32_t index) const noexcept;

    /** The property container's listeners stay reachable next to the processor's. */
    using PropertyContainer::addListener;
    using PropertyContainer::removeListener;

    /** Appends a listener; adding one twice makes it hear everything twice. Any
        thread; allocates; may wait briefly for notifications running on other
        threads. */
    void addListener (Listener* listener);

    /** Removes every entry equal to listener. Once it returns, no other thread is
        still calling it, so it may be destroyed. Any thread (also from inside one of
        its own callbacks); allocates; may wait briefly for notifications running on
        other threads. */
    void removeListener (Listener* listener);

    /** Tell every listener, in list order, on the calling thread. For callers that
        bracket changes themselves (editor sliders around a drag, the settings
        manager after a preset, derived processors after changing a parameter's
        range or texts). */
    void notifyParameterGestureBegin (std::int32_t index);
    void notifyParameterGestureEnd (std::int32_t index);
    void notifyStateLoaded();
    void notifyParameterInfoChanged (std::int32_t index);

    /** The stored formats. Read them on the thread that sets them, or while it
        cannot (processing after set-up). */
    const SignalFormat& getInputFormat() const noexcept { return inputFormat; }
    const SignalFormat& getOutputFormat() const noexcept { return outputFormat; }

    /** Most buses the processor accepts per direction (the host bridge refuses
        layouts with more); 1 unless a derived processor sets them. */
    std::int32_t getMaxInputBuses() const noexcept { return maxInputBuses; }
    std::int32_t getMaxOutputBuses() const noexcept { return maxOutputBuses; }

    /** The largest block set with setMaximumBlockSize; -1 until set. */
    std::int32_t getMaximumBlockSize() const noexcept { return maxBlockSize; }

    /** True while a state or a preset is being applied. Any thread. */
    bool isLoading() const noexcept { return loading.load(); }
    void setLoading (bool isNowLoading) noexcept { loading.store (isNowLoading); }

    /** When true the host bridge drops value changes that come from the host. Any
        thread. */
    bool getIgnoreHostParameterChanges() const noexcept { return ignoreHostParameterChanges.load(); }
    void setIgnoreHostParameterChanges (bool ignore) noexcept { ignoreHostParameterChanges.store (ignore); }

    /** True while the host bridge applies, on this thread, a change the host itself
        asked for (a program it chose): the bridge passes none of the gestures and
        values it brings back to the host. A change on another thread, a user's
        gesture in the editor say, is not marked. Any thread. */
    bool isApplyingHostChange() const noexcept { return HostChangeScope::marks (*this); }

    /** Marks the host's own change on the thread that makes it, for the scope's life
        (also when it throws). Scopes nest, on one processor or several. Lives on
        the stack of that thread. */
    class HostChangeScope
    {
    public:
        explicit HostChangeScope (const BaseAudioProcessor& processorToMark) noexcept
            : processor (processorToMark),
              outer (innermost)
        {
            innermost = this;
        }
        ~HostChangeScope() { innermost = outer; }

        HostChangeScope (const HostChangeScope&) = delete;
        HostChangeScope& operator= (const HostChangeScope&) = delete;

        /** Whether a scope of this thread marks processorToFind. */
        static bool marks (const BaseAudioProcessor& processorToFind) noexcept
        {
            for (auto* scope = innermost; scope != nullptr; scope = scope->outer)
                if (&scope->processor == &processorToFind)
                    return true;
            return false;
        }

    private:
        const BaseAudioProcessor& processor;
        const HostChangeScope* const outer;
        static inline thread_local const HostChangeScope* innermost = nullptr;
    };

protected:
    /** For derived processors with more buses; constructor only. */
    void setMaxBuses (std::int32_t inputs, std::int32_t outputs) noexcept;

private:
    void checkIndex (std::int32_t index) const;
    ProcessorParameter* parameterAt (std::int32_t index) const;
    bool applyState (const ProcessorState& state);

    SignalFormat inputFormat;
    SignalFormat outputFormat;
    std::int32_t maxInputBuses = 1;
    std::int32_t maxOutputBuses = 1;
    std::int32_t maxBlockSize = -1;
    std::atomic<bool> loading { false };
    std::atomic<bool> flag { false };
    std::atomic<bool> ignoreHostParameterChanges { false };
    std::vector<ProcessorParameter*> parameters;
    ListenerList<Listener> listeners;
};

} // namespace rimo::audio
