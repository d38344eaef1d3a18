#pragma once

#include <cstdint>
#include <string>

struct AEffect;

namespace rimo::bench
{

/** A VST 2.4 effect loaded and driven as a real-time host drives it. Unlike the test
    host (tests/host/Vst2Host), whose process call allocates its result and whose
    callback records every call into a vector, nothing here allocates once the effect
    is running, so what a process call allocates is the effect's own.

    Loading, the editor and idle are for the message thread; setParameter and
    processReplacing for the audio thread. A module or effect that is missing throws
    std::runtime_error from the constructor. */
class Vst2Effect
{
public:
    /** Loads the module, creates and opens its effect and resumes it at that rate
        and largest block. */
    Vst2Effect (const std::string& modulePath, float sampleRate, int blockSize);
    /** Suspends and closes the effect, then unloads the module. */
    ~Vst2Effect();

    Vst2Effect (const Vst2Effect&) = delete;
    Vst2Effect& operator= (const Vst2Effect&) = delete;

    int getNumParameters() const;
    /** effGetParamName. */
    std::string getParameterName (int index);
    void setParameter (int index, float value);
    void processReplacing (float* const* inputs, float* const* outputs, int numSamples);

    /** effEditOpen into the X window with that id; true when the effect opened it. */
    bool openEditor (unsigned long window);
    /** effEditClose. */
    void closeEditor();
    /** effEditIdle, through which a Linux module runs its messages while its editor is open. */
    void idle();

private:
    static std::intptr_t hostCallback (AEffect* effect, int opcode, int index, std::intptr_t value, void* pointer,
                                       float opt);
    std::intptr_t dispatch (int opcode, int index = 0, std::intptr_t value = 0, void* pointer = nullptr, float opt = 0.0f);

    void* module = nullptr;
    AEffect* effect = nullptr;
    float sampleRate;
    int blockSize;
};

} // namespace rimo::bench
