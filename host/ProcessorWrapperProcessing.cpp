#include "host/ProcessorWrapper.h"

#include "platform/kit/Kit.h"

#include <algorithm>
#include <iostream>
#include <thread>

namespace rimo
{

void ProcessorWrapper::prepareToPlay (double sampleRateHz, int maximumBlockSize)
{
    processor->setMaximumBlockSize (maximumBlockSize);

    const auto layout = getBusesLayout();
    const auto input = makeSignalFormat (layout.getMainInputChannelSet(), sampleRateHz);
    const auto output = makeSignalFormat (layout.getMainOutputChannelSet(), sampleRateHz);

    if (input.getNumChannels() == 0 || output.getNumChannels() == 0)
    {
        setSingleChannelFormats (input, output);
    }
    else
    {
        if (processor->getInputFormat() != input || processor->getOutputFormat() != output)
            processor->setSignalFormats (input, output);

        reset();
        tellHostLatency();
    }

    // Built in both cases: a block may follow a prepare that saw no channels.
    prepareBuses();
    prepared = true;
}

void ProcessorWrapper::releaseResources()
{
    prepared = false;
}

void ProcessorWrapper::reset()
{
    processor->reset();
    restartOutputs (processor->getLatencyInfo().blockDelay);
}

void ProcessorWrapper::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockInternal (buffer, false);
}

void ProcessorWrapper::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockInternal (buffer, true);
}

void ProcessorWrapper::processBlockInternal (juce::AudioBuffer<float>& buffer, bool bypass)
{
    const kit::ScopedDenormalsFlushed denormalsFlushed;
    blockThread.store (std::this_thread::get_id());

    if (buffer.getNumSamples() <= 0)
        return;

    try
    {
        catchUpWithLatencyChanges();

        if (processor->getInputFormat().getNumChannels() != getChannelCountOfBus (true, 0))
        {
            buffer.clear();
            return;
        }

        copyOutputsToBuffer (buffer, processBuses (buffer, bypass));
        releaseBusSignals();
    }
    catch (const std::exception& e)
    {
        silenceAfterFailure (buffer, e.what());
    }
    catch (...)
    {
        silenceAfterFailure (buffer, "Unknown exception while processing");
    }
}

void ProcessorWrapper::silenceAfterFailure (juce::AudioBuffer<float>& buffer, const char* message)
{
    std::cerr << message;
    buffer.clear();
    releaseBusSignals();

    // The block never reached the aligner, and a processor working in blocks may hold
    // part of one: both start over, so the output stays exactly as late as the host
    // was told.
    try
    {
        reset();
    }
    catch (const std::exception&)
    {
    }
}

// The processor's latency is that of the block about to run, so the queues start
// again before the block that changes the block delay, and that block's audio
// comes out as late as the host was told. A change made on another thread after
// this look may still be taken inside the block, and be undone before the next
// one: the block delay it asked for then differs from the one in force, and both
// start over as well. A change this look already took asked for the block delay
// now in force, and restarts nothing a second time.
void ProcessorWrapper::catchUpWithLatencyChanges()
{
    const auto askedMeanwhile = askedBlockDelay.exchange (noBlockDelayAsked);
    const auto info = processor->getLatencyInfo();

    if (reportedLatency.load() != info.blockDelay + info.latency)
        tellHostLatency();

    const auto inForce = outputAligner.getBlockDelay();

    if (info.blockDelay != inForce || (askedMeanwhile != noBlockDelayAsked && askedMeanwhile != inForce))
        reset();
}

void ProcessorWrapper::noteLatencyChange()
{
    if (const auto blockDelay = processor->getLatencyInfo().blockDelay; blockDelay != alignedBlockDelay.load())
        askedBlockDelay.store (blockDelay);

    tellHostLatency();
}

// JUCE stores the latency without synchronisation, so one thread tells it at a
// time, and none waits for another: a thread that finds another telling leaves
// its request to that one, which reads the latency again until no request is
// left. The latency of the last change is therefore always told. A host's change
// of the settings tells it once its lock is free.
void ProcessorWrapper::tellHostLatency()
{
    latencyToTell.store (true);

    if (hostSettingsChanger.load() == std::this_thread::get_id())
        return;

    while (latencyToTell.load() && ! latencyTelling.test_and_set())
    {
        while (latencyToTell.exchange (false))
        {
            const auto info = processor->getLatencyInfo();
            const auto latency = info.blockDelay + info.latency;

            if (reportedLatency.exchange (latency) != latency)
                setLatencySamples (latency);
        }

        latencyTelling.clear();
    }
}

const std::vector<audio::Signal<float>>& ProcessorWrapper::processBuses (juce::AudioBuffer<float>& buffer, bool bypass)
{
    for (int bus = 0; bus < getBusCount (true); ++bus)
        busInputs.push_back (copyBufferToSignal (getBusBuffer (buffer, true, bus)));

    if (busInputs.size() == 1 && getBusCount (false) == 1)
        busOutputs.push_back (processor->processSignal (busInputs.front(), bypass));
    else
        processor->processSignals (busInputs, busOutputs, bypass);

    return busOutputs;
}

// The storage goes back to the kit's allocator as soon as the block is done; the
// lists keep their capacity for the next block.
void ProcessorWrapper::releaseBusSignals() noexcept
{
    busInputs.clear();
    busOutputs.clear();
}

void ProcessorWrapper::copyOutputsToBuffer (juce::AudioBuffer<float>& buffer, const std::vector<audio::Signal<float>>& outputs)
{
    const auto numSamples = buffer.getNumSamples();

    for (int bus = 0; bus < getBusCount (false); ++bus)
    {
        const auto index = static_cast<std::size_t> (bus);
        const auto result = outputAligner.align (index, index < outputs.size() ? outputs[index] : audio::Signal<float>(), numSamples);
        auto view = getBusBuffer (buffer, false, bus);

        for (int c = 0; c < view.getNumChannels(); ++c)
        {
            if (result.hasData() && result.getNumChannels() > 0 && result.getNumSamples() >= numSamples)
                view.copyFrom (c, 0, result.getReadPointer (std::min (c, result.getNumChannels() - 1)), numSamples);
            else
                view.clear (c, 0, numSamples);
        }
    }
}

void ProcessorWrapper::setSingleChannelFormats (const audio::SignalFormat& input, const audio::SignalFormat& output)
{
    auto singleInput = input;
    auto singleOutput = output;
    singleInput.setLayout (1);
    singleOutput.setLayout (1);
    processor->setSignalFormats (singleInput, singleOutput);
}

void ProcessorWrapper::prepareBuses()
{
    const auto numOutputBuses = std::max (0, getBusCount (false));
    outputAligner.prepare (numOutputBuses, getChannelCountOfBus (false, 0));

    releaseBusSignals();
    busInputs.reserve (static_cast<std::size_t> (std::max (0, getBusCount (true))));
    busOutputs.reserve (static_cast<std::size_t> (numOutputBuses));
}

// The silence takes the main output's channels, as the processor's blocks do.
void ProcessorWrapper::restartOutputs (std::int32_t blockDelay)
{
    outputAligner.restart (blockDelay, getChannelCountOfBus (false, 0));
    alignedBlockDelay.store (blockDelay);
}

audio::Signal<float> ProcessorWrapper::copyBufferToSignal (const juce::AudioBuffer<float>& buffer)
{
    audio::Signal<float> signal (buffer.getNumChannels(), buffer.getNumSamples());

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        kit::copy (buffer.getReadPointer (c), signal.getWritePointer (c), buffer.getNumSamples());

    return signal;
}

} // namespace rimo
