#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace rimo
{

/** The plug-in modules' processor until the host bridge takes over: stereo "Input"
    and "Output" buses, audio passed through unchanged, no parameters, no editor.

    Its state is the last block a host restored (empty at first), handed back
    byte for byte, so a host's save and restore path can be checked exactly. */
class PassThroughProcessor : public juce::AudioProcessor
{
public:
    /** Declares the two stereo buses, both active. Message thread; allocates. */
    PassThroughProcessor();

    /** "Rimo Digital Brink". Any thread. */
    const juce::String getName() const override;

    /** Nothing to set up. Host set-up thread. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** Nothing to free. Host set-up thread. */
    void releaseResources() override;

    /** Mono or stereo, the same on input and output. Host set-up thread. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Leaves the input in the buffer; output channels without an input are
        silenced. Audio thread; does not allocate. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** No tail, no MIDI. Any thread. */
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    /** No editor: null and false. Message thread. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    /** One unnamed program that cannot be changed. Message thread. */
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& name) override;

    /** A copy of the last restored state. Message thread; allocates. */
    void getStateInformation (juce::MemoryBlock& destination) override;
    /** Keeps a copy of the given bytes (none for a null pointer or a negative
        size). Message thread; allocates. */
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    juce::MemoryBlock state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PassThroughProcessor)
};

} // namespace rimo
