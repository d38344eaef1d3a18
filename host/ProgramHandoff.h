#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace rimo
{

/** Takes a program the host chose on its audio thread over to the message thread,
    where loading the preset may read its file and allocate. The last program
    handed over before the message thread comes to it is the one loaded. */
class ProgramHandoff : private juce::AsyncUpdater
{
public:
    /** load runs on the message thread with each program handed over. */
    explicit ProgramHandoff (std::function<void (int)> load);

    /** A program handed over and not yet loaded is dropped. Message thread. */
    ~ProgramHandoff() override;

    /** Any thread; allocates nothing, takes no lock of the plug-in's. */
    void handOver (int programIndex);

private:
    static constexpr int noProgram = -1;

    void handleAsyncUpdate() override;

    std::function<void (int)> load;
    std::atomic<int> pendingProgram { noProgram };

    JUCE_DECLARE_NON_COPYABLE (ProgramHandoff)
};

} // namespace rimo
