#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace rimo
{

/** Plain listener pointers in the order they were added, duplicates allowed; the
    list does not own them. For lists used on one thread only (property
    containers, settings managers, property pages).

    A listener may remove itself or any other during a notification, and may then
    destroy it: a removed entry is skipped at once, also by the walk in progress,
    and dropped when the outermost notification ends. Listeners added during a
    notification are first called for the next one.

    Not synchronised: add, remove and call on one thread. add allocates. */
template <typename Listener>
class SingleThreadListenerList
{
public:
    SingleThreadListenerList() = default;

    /** Copies the listener pointers (not the listeners). */
    SingleThreadListenerList (const SingleThreadListenerList& other)
        : entries (other.liveEntries())
    {}

    SingleThreadListenerList& operator= (const SingleThreadListenerList& other)
    {
        if (this != &other)
        {
            auto copied = other.liveEntries();

            // Under a running notification the old entries become gaps and the new
            // ones wait for the next notification, so nobody is called twice or stale.
            if (notificationDepth > 0)
            {
                std::fill (entries.begin(), entries.end(), nullptr);
                entries.insert (entries.end(), copied.begin(), copied.end());
            }
            else
            {
                entries = std::move (copied);
            }
        }

        return *this;
    }

    /** Appends; adding a listener twice makes it be called twice. */
    void add (Listener* listener) { entries.push_back (listener); }

    /** Removes every entry equal to listener. Does not allocate. */
    void remove (Listener* listener) noexcept
    {
        if (notificationDepth > 0)
            std::replace (entries.begin(), entries.end(), listener, static_cast<Listener*> (nullptr));
        else
            entries.erase (std::remove (entries.begin(), entries.end(), listener), entries.end());
    }

    /** The number of entries, duplicates counted. */
    std::size_t size() const noexcept
    {
        return static_cast<std::size_t> (std::count_if (entries.begin(), entries.end(),
                                                        [] (const Listener* l) { return l != nullptr; }));
    }

    /** Calls function (listener) for each entry present when the call began and
        still present when its turn comes, in list order. An exception from a
        listener ends the notification and passes on. */
    template <typename Function>
    void call (Function&& function)
    {
        const NotificationScope scope { *this };
        const auto count = entries.size();

        // By index: the vector never shrinks while notifying, but it may grow.
        for (std::size_t i = 0; i < count; ++i)
            if (auto* listener = entries[i])
                function (*listener);
    }

private:
    struct NotificationScope
    {
        explicit NotificationScope (SingleThreadListenerList& l) noexcept
            : list (l)
        {
            ++list.notificationDepth;
        }

        ~NotificationScope()
        {
            if (--list.notificationDepth == 0)
                list.remove (nullptr);
        }

        NotificationScope (const NotificationScope&) = delete;
        NotificationScope& operator= (const NotificationScope&) = delete;

        SingleThreadListenerList& list;
    };

    std::vector<Listener*> liveEntries() const
    {
        std::vector<Listener*> live;
        std::copy_if (entries.begin(), entries.end(), std::back_inserter (live),
                      [] (const Listener* l) { return l != nullptr; });
        return live;
    }

    std::vector<Listener*> entries;
    int notificationDepth = 0;
};

} // namespace rimo
