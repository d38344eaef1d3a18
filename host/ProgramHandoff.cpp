#include "host/ProgramHandoff.h"

#include <thread>
#include <utility>

namespace rimo
{
namespace
{
    // Often enough that a host's automation is followed within a block or two;
    // a poll that finds nothing costs one atomic read.
    constexpr int pollingIntervalMs = 10;
}

ProgramHandoff::ProgramHandoff (std::function<void()> loadPendingProgram)
    : loadPending (std::move (loadPendingProgram))
{
    startTimer (pollingIntervalMs);
}

ProgramHandoff::~ProgramHandoff()
{
    stop();
}

void ProgramHandoff::handOver (int programIndex) noexcept
{
    pendingProgram.store (programIndex);
}

std::optional<int> ProgramHandoff::getPending() const noexcept
{
    if (const auto programIndex = pendingProgram.load(); programIndex != noProgram)
        return programIndex;

    return std::nullopt;
}

std::optional<int> ProgramHandoff::take() noexcept
{
    if (const auto programIndex = pendingProgram.exchange (noProgram); programIndex != noProgram)
        return programIndex;

    return std::nullopt;
}

void ProgramHandoff::drop() noexcept
{
    pendingProgram.store (noProgram);
}

// JUCE's timer may have begun a callback that stopTimer does not wait for; the
// poller's state makes this wait for it, and makes a callback that begins later
// do nothing.
void ProgramHandoff::stop()
{
    stopTimer();
    drop();

    for (auto expected = Poller::idle; ! poller.compare_exchange_weak (expected, Poller::stopped); expected = Poller::idle)
    {
        if (expected == Poller::stopped)
            return;

        std::this_thread::yield();
    }
}

void ProgramHandoff::timerCallback()
{
    if (! getPending().has_value())
        return;

    if (auto expected = Poller::idle; ! poller.compare_exchange_strong (expected, Poller::loading))
        return;

    const juce::ScopeGuard done { [this] { poller.store (Poller::idle); } };
    loadPending();
}

} // namespace rimo
