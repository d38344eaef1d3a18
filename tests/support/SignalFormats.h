#pragma once

#include "framework/signals/SignalFormat.h"

namespace rimo::test
{

/** A format of numChannels channels without speaker types at sampleRateHz. */
inline audio::SignalFormat makeFormat (int numChannels, double sampleRateHz)
{
    audio::SignalFormat format;
    format.setLayout (numChannels);
    format.sampleRate = sampleRateHz;
    return format;
}

} // namespace rimo::test
