#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rimo
{

/** An ordered list of listener pointers (not owned) that any thread may walk while
    other threads add and remove entries.

    Entries keep the order in which they were added; adding a listener twice makes
    it be called twice, and removing it drops every equal entry. A walk calls the
    listeners of the list as it was when the walk began.

    A walk never waits and never allocates: it marks the current copy of the list as
    in use and goes through it. Changing the list builds a new copy, publishes it,
    then waits until walks on other threads that still use the old copy have ended.
    So when remove returns, no other thread is inside a call to the removed
    listener, and the listener may be destroyed. A listener may change the list from
    inside its own callback; the walk that called it goes on over the old copy.

    Callbacks must not wait for another thread that is changing the same list. */
template <typename ListenerType>
class ListenerList
{
public:
    /** An empty list. */
    ListenerList() = default;

    /** No walk may still be running. */
    ~ListenerList() { delete current.load(); }

    /** The same listener pointers, in the same order. Any thread; allocates. */
    ListenerList (const ListenerList& other)
    {
        auto listeners = other.copyListeners();

        if (! listeners.empty())
            current.store (makeCopy (std::move (listeners)));
    }

    /** Takes other's listener pointers in place of this list's own, with the
        waiting rules of remove. Any thread; allocates. */
    ListenerList& operator= (const ListenerList& other)
    {
        if (this != &other)
            change ([listeners = other.copyListeners()] (std::vector<ListenerType*>& list) { list = listeners; });

        return *this;
    }

    /** Appends listener; no duplicate check. Any thread; allocates; may wait for
        walks of other threads to end. */
    void add (ListenerType* listener)
    {
        change ([listener] (std::vector<ListenerType*>& list) { list.push_back (listener); });
    }

    /** Removes every entry equal to listener. Once it returns, no other thread
        calls listener through this list. Any thread; allocates; may wait for walks
        of other threads to end. */
    void remove (ListenerType* listener)
    {
        change ([listener] (std::vector<ListenerType*>& list) { list.erase (std::remove (list.begin(), list.end(), listener), list.end()); });
    }

    /** Calls function (listener) for every entry, in order. Any thread; lock-free;
        does not allocate. An exception from function ends the walk and passes on. */
    template <typename Function>
    void call (Function&& function) const
    {
        const Walk walk (*this);

        if (walk.copy != nullptr)
            for (auto* listener : walk.copy->listeners)
                function (*listener);
    }

private:
    struct Copy
    {
        std::vector<ListenerType*> listeners;
        mutable std::atomic<int> walks { 0 };
    };

    /** Marks the current copy as in use for one walk, and records that on this
        thread so a change made from inside the walk does not wait for itself. */
    struct Walk
    {
        explicit Walk (const ListenerList& list) noexcept
        {
            // While acquiring is non-zero a writer does not trust walk counts, so it
            // cannot miss a walk between our load and our count.
            list.acquiring.fetch_add (1);
            copy = list.current.load();

            if (copy != nullptr)
                copy->walks.fetch_add (1);

            list.acquiring.fetch_sub (1);
            innermost = this;
        }

        ~Walk()
        {
            innermost = outer;

            if (copy != nullptr)
                copy->walks.fetch_sub (1, std::memory_order_release);
        }

        Walk (const Walk&) = delete;
        Walk& operator= (const Walk&) = delete;

        const Copy* copy = nullptr;
        const Walk* const outer = innermost;
    };

    static Copy* makeCopy (std::vector<ListenerType*> listeners)
    {
        auto copy = std::make_unique<Copy>();
        copy->listeners = std::move (listeners);
        return copy.release();
    }

    std::vector<ListenerType*> copyListeners() const
    {
        const Walk walk (*this);
        return walk.copy != nullptr ? walk.copy->listeners : std::vector<ListenerType*>();
    }

    template <typename Edit>
    void change (Edit&& edit)
    {
        Copy* previous = nullptr;

        {
            const std::lock_guard<std::mutex> lock (writeMutex);
            auto listeners = copyListeners();
            edit (listeners);
            previous = current.exchange (listeners.empty() ? nullptr : makeCopy (std::move (listeners)));
        }

        retire (previous);
    }

    /** Waits until no other thread walks previous, then frees it, or keeps it for
        later while this thread's own walks still use it. */
    void retire (Copy* copy)
    {
        std::unique_ptr<Copy> previous (copy);

        if (previous == nullptr)
            return;

        while (acquiring.load() != 0)
            std::this_thread::yield();

        const int ownWalks = countOwnWalks (previous.get());

        while (previous->walks.load (std::memory_order_acquire) > ownWalks)
            std::this_thread::yield();

        const std::lock_guard<std::mutex> lock (writeMutex);
        retired.push_back (std::move (previous));

        // A retired copy can no longer gain walks, so one without walks is free.
        retired.erase (std::remove_if (retired.begin(), retired.end(),
                                       [] (const std::unique_ptr<Copy>& old) { return old->walks.load (std::memory_order_acquire) == 0; }),
                       retired.end());
    }

    static int countOwnWalks (const Copy* copy) noexcept
    {
        int count = 0;

        for (const auto* walk = innermost; walk != nullptr; walk = walk->outer)
            count += walk->copy == copy ? 1 : 0;

        return count;
    }

    /** The walks in progress on this thread, innermost first, across all lists of
        this listener type. */
    static inline thread_local const Walk* innermost = nullptr;

    std::atomic<Copy*> current { nullptr };
    mutable std::atomic<int> acquiring { 0 };
    std::mutex writeMutex;
    std::vector<std::unique_ptr<Copy>> retired;
};

} // namespace rimo
