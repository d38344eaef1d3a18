#pragma once

// A guard for tests of code that once waited for ever (on a FIFO, say): the test
// fails instead of hanging. Header-only test helper.

#include <chrono>
#include <functional>
#include <future>

namespace rimo::test
{

/** Far longer than any of the guarded calls takes, even in a sanitizer build on a
    loaded machine: reaching it means the call waits on something. */
constexpr std::chrono::seconds watchdogLimit { 20 };

/** Runs work on the calling thread while a second thread waits for it up to
    limit. When work is still running by then, release is called, which must let
    work return (opening the FIFO it waits on for writing, say), and the result is
    false. Allocates; starts a thread. */
inline bool finishesWithin (std::chrono::seconds limit, const std::function<void()>& work, const std::function<void()>& release)
{
    std::promise<void> finished;
    auto watchdog = std::async (std::launch::async, [&release, limit, done = finished.get_future()] {
        if (done.wait_for (limit) == std::future_status::ready)
            return true;

        release();
        return false;
    });

    try
    {
        work();
    }
    catch (...)
    {
        finished.set_value();
        throw;
    }

    finished.set_value();
    return watchdog.get();
}

} // namespace rimo::test
