#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// JUCE's own step of its dispatch loop; the modules are built without modal loops,
// so tests pump messages through it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace rimo::test
{

/** Delivers posted messages, timers and window events for about the given time.
    Message thread. */
inline void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {}
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

/** Delivers messages until the condition holds or the time runs out; true when it
    holds. Message thread. */
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        runMessageLoop (1);
    }

    return true;
}

} // namespace rimo::test
