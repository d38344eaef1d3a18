#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <optional>

namespace rimo
{

/** Takes a program the host chose on the thread that runs the blocks over to the
    message thread, where loading the preset may read its file and allocate. The
    choice waits in an atomic slot, which a timer polls; a later choice replaces
    it, and a later action of the host's drops it. */
class ProgramHandoff : private juce::Timer
{
public:
    /** loadPending runs on the message thread whenever a program waits; it takes
        the program with take. Starts the timer. Any thread; allocates. */
    explicit ProgramHandoff (std::function<void()> loadPending);

    /** Stops, as stop does. */
    ~ProgramHandoff() override;

    /** Leaves programIndex for the message thread. Any thread; an atomic store:
        allocates nothing, takes no lock, calls nothing. */
    void handOver (int programIndex) noexcept;

    /** The program waiting, if any. Any thread; lock-free. */
    std::optional<int> getPending() const noexcept;

    /** The program waiting, if any, which then no longer waits. Any thread;
        lock-free. */
    std::optional<int> take() noexcept;

    /** Drops the program waiting, if any. Any thread; lock-free. */
    void drop() noexcept;

    /** Ends the polling: once it returns, no load runs or will run. Any thread
        but that of a load; waits for a load under way to end. */
    void stop();

private:
    static constexpr int noProgram = -1;

    enum class Poller
    {
        idle,
        loading,
        stopped
    };

    void timerCallback() override;

    std::function<void()> loadPending;
    std::atomic<int> pendingProgram { noProgram };
    std::atomic<Poller> poller { Poller::idle };

    JUCE_DECLARE_NON_COPYABLE (ProgramHandoff)
};

} // namespace rimo
