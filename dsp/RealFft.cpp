/*
 * Transforms each channel of a signal through one kit real FFT, and re-initialises it whenever a
 * block's length calls for a different transform size than the one prepared.
 */
#include "dsp/RealFft.h"

namespace rimo::audio
{

void RealFft::initialise (int size)
{
    fft.initialise (size);
}

void RealFft::release() noexcept
{
    fft.release();
}

void RealFft::forward (const Signal<float>& input, ComplexSignal& output)
{
    if (fft.getSize() != input.getNumSamples())
        initialise (input.getNumSamples());

    for (int c = 0; c < input.getNumChannels(); ++c)
        fft.forward (input.getReadPointer (c), output.getWritePointer (c));
}

void RealFft::inverse (ComplexSignal& input, Signal<float>& output)
{
    // m bins come from size / 2 + 1, so 513 bins give a transform of size 1024.
    const int size = 2 * input.getNumSamples() - 2;

    if (fft.getSize() != size)
        initialise (size);

    for (int c = 0; c < input.getNumChannels(); ++c)
        fft.inverseDestroyingInput (input.getWritePointer (c), output.getWritePointer (c));
}

} // namespace rimo::audio
