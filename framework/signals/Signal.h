#pragma once

#include "platform/kit/Kit.h"

#include <algorithm>
#include <complex>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace rimo::audio
{

/** Allocator over the kit's recycling aligned allocation, so that a signal's
    storage record and its control block do not reach the system allocator in the
    steady state of the audio thread. */
template <typename T>
struct KitAllocator
{
    using value_type = T;

    KitAllocator() noexcept = default;
    template <typename U>
    KitAllocator (const KitAllocator<U>&) noexcept
    {}

    T* allocate (std::size_t count) { return static_cast<T*> (kit::allocate (count * sizeof (T))); }
    void deallocate (T* block, std::size_t) noexcept { kit::release (block); }

    template <typename U>
    bool operator== (const KitAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!= (const KitAllocator<U>&) const noexcept
    {
        return false;
    }
};

//==============================================================================
/** The storage of a signal: numChannels channels of numSamples samples in one
    64-byte-aligned block, channel c starting at element c * stride. The samples are
    not initialised. Always owned through a shared pointer (see Signal).

    The channel pointers are built with the block, so handles on several threads can
    read a shared block without any of them writing to it. */
template <typename T>
class SignalData
{
public:
    /** Allocates the block; negative counts count as zero. Any thread; allocates. */
    SignalData (int numChannels, int numSamples);
    ~SignalData();

    SignalData (const SignalData&) = delete;
    SignalData& operator= (const SignalData&) = delete;

    /** Stride in elements for a channel of numSamples samples: a multiple of 16 for
        4-byte elements and of 8 for 8-byte elements, so every channel is aligned. */
    static int strideFor (int numSamples) noexcept;

    /** numChannels pointers, one to the start of each channel. */
    T* const* getChannelPointers() const noexcept { return channelPointers; }

    const int numSamples;
    const int numChannels;
    const int stride;
    const int alignment = static_cast<int> (kit::alignment);
    T* const samples;

private:
    T** channelPointers = nullptr;
};

//==============================================================================
/** A block of samples for one or more channels, held by a value-like handle that
    shares its storage with its copies and copies it only when about to write
    (copy-on-write). Copying a handle never copies samples.

    The handle's counts are the signal's logical size and may be smaller than those
    of its storage (see setSize). A handle is not synchronised; handles on different
    threads may share storage because every writer makes its storage unique first.

    Instantiated for float, double and std::complex<float>. */
template <typename T>
class Signal
{
public:
    /** An empty signal: no channels, no samples, no storage. */
    Signal() noexcept = default;

    /** New storage of numChannels x numSamples; samples not initialised. Allocates. */
    Signal (int numChannels, int numSamples);

    /** New storage of numChannels x numSamples, every sample set to value. Allocates. */
    Signal (int numChannels, int numSamples, T value);

    int getNumChannels() const noexcept { return numChannels; }
    int getNumSamples() const noexcept { return numSamples; }
    bool hasData() const noexcept { return data != nullptr; }

    /** The shared storage, or null. */
    const std::shared_ptr<SignalData<T>>& getData() const noexcept { return data; }

    /** True when another handle shares this handle's storage. */
    bool isShared() const noexcept { return data != nullptr && data.use_count() > 1; }

    /** Start of a channel for reading; never copies. */
    const T* getReadPointer (int channel) const noexcept { return data->getChannelPointers()[channel]; }

    /** Start of a channel for writing: makes the storage unique first. */
    T* getWritePointer (int channel)
    {
        makeUnique();
        return data->getChannelPointers()[channel];
    }

    /** When the storage is shared, replaces it by a private copy of the whole block.
        Allocates only then. */
    void makeUnique();

    /** Copies every channel of source (all its samples) into this signal from
        destOffset. Nothing happens when source has no storage or no samples. The
        source has at least this signal's channels, and the samples fit. */
    void copyFrom (int destOffset, const Signal& source);

    /** Copies samples sourceStart .. sourceEnd - 1 of every channel of source into
        this signal from destOffset. */
    void copyFrom (int destOffset, const Signal& source, int sourceStart, int sourceEnd);

    /** Sets the first numSamples samples of every channel to zero. */
    void clear();

    /** Multiplies every sample by factor in place. */
    Signal& scale (T factor);

    /** Sets the logical size. Keeps the storage (result false) when it is large
        enough, else replaces it by new, uninitialised storage of exactly that size
        (result true); old samples are never copied. */
    bool setSize (int newNumChannels, int newNumSamples);

    /** For count < 2 a handle sharing this storage; else a new signal of count
        channels, each a copy of channel 0. */
    Signal expandChannels (int count) const;

private:
    int numChannels = 0;
    int numSamples = 0;
    std::shared_ptr<SignalData<T>> data;
};

using FloatSignal = Signal<float>;
using DoubleSignal = Signal<double>;
using ComplexSignal = Signal<std::complex<float>>;

//==============================================================================
// Arithmetic on float signals. Each result is a new signal with the channel and
// sample counts of the first operand; a second operand has at least as many
// channels and samples. Any thread; allocates.

Signal<float> multiply (const Signal<float>& signal, float factor);
Signal<float> multiply (const Signal<float>& a, const Signal<float>& b);
Signal<float> add (const Signal<float>& a, const Signal<float>& b);
Signal<float> divide (const Signal<float>& signal, float divisor);
/** low where x < low, high where x > high, else x. */
Signal<float> clip (const Signal<float>& signal, float low, float high);
Signal<float> absolute (const Signal<float>& signal);
/** 20 log10 (x), as ln (x) * 20 / ln 10; for positive gains. */
Signal<float> gainToDecibels (const Signal<float>& signal);

//==============================================================================
// Implementation

template <typename T>
int SignalData<T>::strideFor (int count) noexcept
{
    constexpr int multiple = sizeof (T) == 4 ? 16 : 8;
    return (std::max (count, 0) + multiple - 1) / multiple * multiple;
}

template <typename T>
SignalData<T>::SignalData (int channels, int samplesPerChannel)
    : numSamples (std::max (samplesPerChannel, 0)),
      numChannels (std::max (channels, 0)),
      stride (strideFor (samplesPerChannel)),
      samples (static_cast<T*> (kit::allocate (sizeof (T) * static_cast<std::size_t> (numChannels) * static_cast<std::size_t> (stride)
                                               + sizeof (T*) * static_cast<std::size_t> (numChannels))))
{
    static_assert (std::is_trivially_destructible_v<T>);

    // The pointer list follows the samples in the same block; the sample area is a
    // multiple of 64 bytes, so the list is suitably aligned.
    channelPointers = reinterpret_cast<T**> (samples + static_cast<std::size_t> (numChannels) * static_cast<std::size_t> (stride));

    for (int c = 0; c < numChannels; ++c)
        channelPointers[c] = samples + static_cast<std::size_t> (c) * static_cast<std::size_t> (stride);
}

template <typename T>
SignalData<T>::~SignalData()
{
    kit::release (samples);
}

template <typename T>
Signal<T>::Signal (int channels, int samplesPerChannel)
    : numChannels (std::max (channels, 0)),
      numSamples (std::max (samplesPerChannel, 0)),
      data (std::allocate_shared<SignalData<T>> (KitAllocator<SignalData<T>>(), channels, samplesPerChannel))
{
}

template <typename T>
Signal<T>::Signal (int channels, int samplesPerChannel, T value)
    : Signal (channels, samplesPerChannel)
{
    for (int c = 0; c < numChannels; ++c)
        kit::fill (value, data->getChannelPointers()[c], numSamples);
}

template <typename T>
void Signal<T>::makeUnique()
{
    if (data == nullptr)
        return;

    if (data.use_count() > 1)
    {
        auto copy = std::allocate_shared<SignalData<T>> (KitAllocator<SignalData<T>>(), data->numChannels, data->numSamples);
        kit::copy (data->samples, copy->samples, data->numChannels * data->stride);
        data = std::move (copy);
    }
    else
    {
        // Taking a reference is a read-modify-write of the count, so it acquires
        // the release of every handle dropped on another thread: their last reads
        // of the block happen before our writes. (A fence after the relaxed
        // use_count would do the same but is invisible to ThreadSanitizer.)
        [[maybe_unused]] const auto reference = data;
    }
}

template <typename T>
void Signal<T>::copyFrom (int destOffset, const Signal& source)
{
    if (source.data == nullptr || source.numSamples == 0)
        return;

    copyFrom (destOffset, source, 0, source.numSamples);
}

template <typename T>
void Signal<T>::copyFrom (int destOffset, const Signal& source, int sourceStart, int sourceEnd)
{
    for (int c = 0; c < numChannels; ++c)
        kit::copy (source.getReadPointer (c) + sourceStart, getWritePointer (c) + destOffset, sourceEnd - sourceStart);
}

template <typename T>
void Signal<T>::clear()
{
    for (int c = 0; c < numChannels; ++c)
        kit::fill (T {}, getWritePointer (c), numSamples);
}

template <typename T>
Signal<T>& Signal<T>::scale (T factor)
{
    static_assert (std::is_floating_point_v<T>, "scale is for real signals");

    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = getWritePointer (c);
        kit::multiply (samples, factor, samples, numSamples);
    }

    return *this;
}

template <typename T>
bool Signal<T>::setSize (int newNumChannels, int newNumSamples)
{
    newNumChannels = std::max (newNumChannels, 0);
    newNumSamples = std::max (newNumSamples, 0);
    const bool needsNewStorage = data == nullptr || data->numChannels < newNumChannels || data->numSamples < newNumSamples;

    if (needsNewStorage)
        data = std::allocate_shared<SignalData<T>> (KitAllocator<SignalData<T>>(), newNumChannels, newNumSamples);

    numChannels = newNumChannels;
    numSamples = newNumSamples;
    return needsNewStorage;
}

template <typename T>
Signal<T> Signal<T>::expandChannels (int count) const
{
    if (count < 2)
        return *this;

    Signal expanded (count, numSamples);

    if (data != nullptr && numChannels > 0)
        for (int c = 0; c < count; ++c)
            kit::copy (getReadPointer (0), expanded.getWritePointer (c), numSamples);

    return expanded;
}

} // namespace rimo::audio
