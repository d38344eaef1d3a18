/*
 * Instantiates the signal storage and handle templates for their sample types and defines the
 * float arithmetic helpers. Each helper goes through mapChannels. It allocates a result with the
 * first operand's channel and sample counts and has a kit routine fill each channel from the
 * operands.
 */
#include "framework/signals/Signal.h"

#include <cmath>

namespace rimo::audio
{

template class SignalData<float>;
template class SignalData<double>;
template class SignalData<std::complex<float>>;
template class Signal<float>;
template class Signal<double>;

namespace
{
    template <typename Operation>
    Signal<float> mapChannels (const Signal<float>& first, Operation&& operation)
    {
        // The result owns new storage, so getWritePointer never copies; its samples start
        // uninitialised and the operation must write all n of them.
        Signal<float> result (first.getNumChannels(), first.getNumSamples());

        // Channels are counted from the first operand only; a second operand is read just for
        // those channels.
        for (int c = 0; c < first.getNumChannels(); ++c)
            operation (c, result.getWritePointer (c), first.getNumSamples());

        return result;
    }
} // namespace

Signal<float> multiply (const Signal<float>& signal, float factor)
{
    return mapChannels (signal, [&] (int c, float* out, int n) { kit::multiply (signal.getReadPointer (c), factor, out, n); });
}

Signal<float> multiply (const Signal<float>& a, const Signal<float>& b)
{
    return mapChannels (a, [&] (int c, float* out, int n) { kit::multiply (a.getReadPointer (c), b.getReadPointer (c), out, n); });
}

Signal<float> add (const Signal<float>& a, const Signal<float>& b)
{
    return mapChannels (a, [&] (int c, float* out, int n) { kit::add (a.getReadPointer (c), b.getReadPointer (c), out, n); });
}

Signal<float> divide (const Signal<float>& signal, float divisor)
{
    return mapChannels (signal, [&] (int c, float* out, int n) { kit::divide (signal.getReadPointer (c), divisor, out, n); });
}

Signal<float> clip (const Signal<float>& signal, float low, float high)
{
    return mapChannels (signal, [&] (int c, float* out, int n) { kit::clamp (signal.getReadPointer (c), low, high, out, n); });
}

Signal<float> absolute (const Signal<float>& signal)
{
    return mapChannels (signal, [&] (int c, float* out, int n) { kit::absolute (signal.getReadPointer (c), out, n); });
}

Signal<float> gainToDecibels (const Signal<float>& signal)
{
    // Example: ln 10 ≈ 2.302585, so the factor ≈ 8.685889. A gain of 10 gives 2.302585 × 8.685889
    // ≈ 20 dB.
    const auto decibelsPerNeper = static_cast<float> (20.0 / std::log (10.0));

    return mapChannels (signal, [&] (int c, float* out, int n) {
        kit::logarithm (signal.getReadPointer (c), out, n);
        // Scales the logarithms in place in the output buffer.
        kit::multiply (out, decibelsPerNeper, out, n);
    });
}

} // namespace rimo::audio
