#pragma once

#include "framework/signals/Signal.h"

#include <cstdint>

namespace rimo::audio
{

/** A sink for the sample blocks a processor produces while it processes (the
    meters register one with the limiter). */
class BaseAudioWriter
{
public:
    virtual ~BaseAudioWriter() = default;

    /** Takes one block. Called on the audio thread inside the processor's block:
        keep it short and hand the block over (the storage is shared, so holding the
        handle costs no copy). Returns what the implementation counts (the meters
        return the block's sample count); processors ignore it. */
    virtual std::int32_t write (const Signal<float>& block) = 0;
};

} // namespace rimo::audio
