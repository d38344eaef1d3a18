#include "dsp/Delay.h"

#include <algorithm>

namespace rimo::audio
{

namespace
{
    // value[i] = (start + end) / 2 - (end - start) / 2 * cos (pi * (i + firstStep) / numSamples)
    Signal<float> makeRamp (int numChannels, int numSamples, float start, float end, int firstStep)
    {
        constexpr float pi = 3.14159265358979323846f;
        const float stepsPerTurn = static_cast<float> (std::max (numSamples, 1));

        Signal<float> ramp (numChannels, numSamples, 0.5f * (start + end));
        Signal<float> tone (1, numSamples);
        kit::cosineTone (0.5f * (end - start), 0.5f / stepsPerTurn, pi + pi * static_cast<float> (firstStep) / stepsPerTurn,
                         tone.getWritePointer (0), numSamples);

        for (int c = 0; c < numChannels; ++c)
            kit::add (ramp.getReadPointer (c), tone.getReadPointer (0), ramp.getWritePointer (c), numSamples);

        return ramp;
    }

    // destination[i] = a[i] * weightA[i] + b[i] * weightB[i]
    void crossfade (const float* a, const float* weightA, const float* b, const float* weightB, float* destination, float* scratch, int count)
    {
        kit::multiply (b, weightB, scratch, count);
        kit::multiply (a, weightA, destination, count);
        kit::add (destination, scratch, destination, count);
    }
} // namespace

Signal<float> makeFadeRamp (int numChannels, int numSamples, float start, float end)
{
    return makeRamp (numChannels, numSamples, start, end, 0);
}

template <typename SampleType>
void Delay<SampleType>::setLength (int newLengthSamples) noexcept
{
    length = std::max (newLengthSamples, 0);
}

template <typename SampleType>
void Delay<SampleType>::reset()
{
    numChannels = 0;
    fifo.clear();
}

template <typename SampleType>
Signal<SampleType> Delay<SampleType>::process (const Signal<SampleType>& input)
{
    if (! input.hasData() || input.getNumChannels() == 0)
        return input;

    if (input.getNumChannels() != numChannels)
    {
        numChannels = input.getNumChannels();
        fifo.clear();
    }

    fitContentToLength();

    if (fifo.getNumSamples() == 0)
        return input;

    fifo.push (input);
    return fifo.read (input.getNumSamples());
}

template <typename SampleType>
void Delay<SampleType>::fitContentToLength()
{
    const auto held = static_cast<int> (fifo.getNumSamples());

    if (held == length)
        return;

    if (held == 0)
        fifo.push (Signal<SampleType> (numChannels, length, SampleType {}));
    else if (held < length)
        grow (held);
    else
        shrink (held);
}

// The held samples are laid out twice over the longer line: one copy from the
// front, one ending at the back. Where the copies overlap they crossfade with
// weights summing to one, the front copy whole before that and the back copy
// whole after it, so a held level stays exactly where it is. Without overlap each
// copy fades over its own extent: out towards the gap of silence, in from it, so
// the content still joins its neighbours without a step.
template <typename SampleType>
void Delay<SampleType>::grow (int heldSamples)
{
    const int gap = length - heldSamples;
    const int overlap = heldSamples - gap;
    const auto old = fifo.read (heldSamples);
    Signal<SampleType> rebuilt (numChannels, length, SampleType {});
    Signal<SampleType> scratch (1, heldSamples);

    if (overlap > 0)
    {
        const auto fadeOut = makeFadeRamp (1, overlap, 1.0f, 0.0f);
        const auto fadeIn = makeFadeRamp (1, overlap, 0.0f, 1.0f);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto* in = old.getReadPointer (c);
            auto* out = rebuilt.getWritePointer (c);
            kit::copy (in, out, gap);
            crossfade (in + gap, fadeOut.getReadPointer (0), in, fadeIn.getReadPointer (0), out + gap, scratch.getWritePointer (0), overlap);
            kit::copy (in + overlap, out + heldSamples, gap);
        }
    }
    else
    {
        const auto fadeOut = makeFadeRamp (1, heldSamples, 1.0f, 0.0f);
        // One step later than the fade-out's mirror image, so the last held sample
        // comes back at full weight just before the next input.
        const auto fadeIn = makeRamp (1, heldSamples, 0.0f, 1.0f, 1);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto* in = old.getReadPointer (c);
            auto* out = rebuilt.getWritePointer (c);
            kit::multiply (in, fadeOut.getReadPointer (0), out, heldSamples);
            kit::multiply (in, fadeIn.getReadPointer (0), out + gap, heldSamples);
        }
    }

    fifo.push (rebuilt);
}

// The oldest held samples (the next ones due out) blend into the newest, which the
// next input continues directly.
template <typename SampleType>
void Delay<SampleType>::shrink (int heldSamples)
{
    if (length == 0)
    {
        fifo.discard (heldSamples);
        return;
    }

    auto head = fifo.peek (length);
    fifo.discard (heldSamples - length);
    const auto tail = fifo.read (length);
    const auto fadeOut = makeFadeRamp (1, length, 1.0f, 0.0f);
    const auto fadeIn = makeFadeRamp (1, length, 0.0f, 1.0f);
    Signal<SampleType> scratch (1, length);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = head.getWritePointer (c);
        crossfade (out, fadeOut.getReadPointer (0), tail.getReadPointer (c), fadeIn.getReadPointer (0), out, scratch.getWritePointer (0), length);
    }

    fifo.push (head);
}

template class Delay<float>;

} // namespace rimo::audio
