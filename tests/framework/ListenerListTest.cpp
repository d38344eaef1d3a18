/*
 * Tests ListenerList. call visits the listeners, and adds or removes made from inside a call take
 * effect only at the next call. Copies and assignment keep the same pointers, duplicates included.
 * remove blocks until a call running on another thread has finished. Each test Listener appends
 * its name to a shared log and then runs an optional onCall hook.
 */
#include "framework/values/ListenerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rimo
{
namespace
{
    struct Listener
    {
        Listener (std::string listenerName, std::vector<std::string>* sharedLog)
            : name (std::move (listenerName)),
              log (sharedLog)
        {}

        std::string name;
        // Not owned; the vector must outlive the listener.
        std::vector<std::string>* log = nullptr;
        std::function<void()> onCall;

        void called()
        {
            log->push_back (name);

            if (onCall)
                onCall();
        }
    };

    void callAll (const ListenerList<Listener>& list)
    {
        list.call ([] (Listener& listener) { listener.called(); });
    }
} // namespace

TEST (ListenerListTest, ChangesFromInsideACallTakeEffectAtTheNextCall)
{
    std::vector<std::string> log;
    ListenerList<Listener> list;
    Listener a { "a", &log }, b { "b", &log }, c { "c", &log };

    // During the first pass a removes itself and adds c. b is still called in that pass and c only
    // in the second, giving a, b, b, c.
    a.onCall = [&] { list.remove (&a); list.add (&c); };
    list.add (&a);
    list.add (&b);

    callAll (list);
    callAll (list);

    EXPECT_EQ (log, (std::vector<std::string> { "a", "b", "b", "c" }));
}

TEST (ListenerListTest, CopiesShareTheListenerPointers)
{
    std::vector<std::string> log;
    Listener a { "a", &log }, b { "b", &log };
    ListenerList<Listener> list;
    list.add (&a);
    list.add (&b);
    // a is listed twice. The copy and the assigned list each log a, b, a, and the assigned list's
    // earlier b is replaced. After remove(&a) the original list logs only b, so remove dropped
    // both entries of a.
    list.add (&a);

    ListenerList<Listener> copy (list);
    ListenerList<Listener> assigned;
    assigned.add (&b);
    assigned = list;
    list.remove (&a);

    callAll (copy);
    callAll (assigned);
    callAll (list);
    EXPECT_EQ (log, (std::vector<std::string> { "a", "b", "a", "a", "b", "a", "b" }));
}

// The guarantee a listener relies on before it destroys itself: once remove
// returns, no call into it is still running on another thread.
TEST (ListenerListTest, RemoveWaitsForACallInProgressOnAnotherThread)
{
    std::vector<std::string> log;
    ListenerList<Listener> list;
    std::atomic<bool> entered { false }, finished { false };
    Listener slow { "slow", &log };
    slow.onCall = [&] {
        entered = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        finished = true;
    };
    list.add (&slow);

    std::thread caller ([&] { callAll (list); });

    // Spins until the other thread is inside the slow listener, so remove is called while a call
    // is in progress.
    while (! entered.load())
        std::this_thread::yield();

    list.remove (&slow);
    // finished is only true here if remove waited out the listener's 50 ms sleep.
    EXPECT_TRUE (finished.load());
    caller.join();
}

} // namespace rimo
