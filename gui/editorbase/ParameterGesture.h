#pragma once

#include "framework/processor/BaseAudioProcessor.h"

#include <cstdint>

namespace rimo::gui
{

/** An editor control's hold on one parameter while the user changes it: open
    sends parameterGestureBegin and close parameterGestureEnd to the processor's
    listeners (through which the host bridge tells the host), each once however
    often called. The parameter's inGesture flag says which control holds it: a
    gesture another control already holds stays that control's, and this one
    stays closed. Going away closes it, so the host never keeps an unended edit.
    Message thread only; does not allocate. */
class ParameterGesture
{
public:
    ParameterGesture() = default;

    /** Closes the gesture when it is open. */
    ~ParameterGesture();

    ParameterGesture (const ParameterGesture&) = delete;
    ParameterGesture& operator= (const ParameterGesture&) = delete;

    /** Binds the gesture to parameter index of processor (not owned; it outlives
        the gesture). Closed until opened. */
    void attach (audio::BaseAudioProcessor* processor, std::int32_t index);

    /** Begins the gesture, unless it is open, unattached, or another control holds
        the parameter. */
    void open();

    /** Ends the gesture when it is open. */
    void close();

    /** Whether this gesture holds its parameter. */
    bool isOpen() const noexcept { return holding; }

private:
    audio::BaseAudioProcessor* processor = nullptr;
    std::int32_t parameterIndex = -1;
    bool holding = false;
};

} // namespace rimo::gui
