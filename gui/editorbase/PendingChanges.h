#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace rimo::gui
{

/** What changed in a processor since its editor last refreshed: the newest value of
    each changed parameter, and whether everything is to be refreshed (a state load,
    a format change). Marking only stores atomics, so the audio thread can report
    automation without allocating, locking or posting a message; the message
    thread takes all marks in one pass, however many changes came meanwhile. */
class PendingChanges
{
public:
    /** For parameters 0 .. numParameters - 1. Message thread; allocates. */
    explicit PendingChanges (std::int32_t numParameters);

    /** Parameter index now has value; an index outside the range marks everything.
        Any thread; lock-free, allocates nothing. */
    void markParameter (std::int32_t index, float value) noexcept;

    /** Everything is to be refreshed. Any thread; lock-free, allocates nothing. */
    void markEverything() noexcept;

    /** Whether anything was marked since the last take. Any thread. */
    bool isPending() const noexcept { return pending.load (std::memory_order_acquire); }

    /** Clears the marks and reports them: everythingChanged() once when everything
        was marked (it covers the parameters too), otherwise
        parameterChanged (index, value) for each marked parameter in index order,
        with its newest value. A mark made while this runs is reported now or by
        the next take, never lost. Message thread (one taker). */
    template <typename ParameterFunction, typename EverythingFunction>
    void take (ParameterFunction&& parameterChanged, EverythingFunction&& everythingChanged)
    {
        if (! pending.exchange (false, std::memory_order_acquire))
            return;

        const bool all = everything.exchange (false, std::memory_order_acquire);

        for (std::int32_t i = 0; i < numParameters; ++i)
        {
            auto& slot = slots[static_cast<std::size_t> (i)];

            if (slot.changed.exchange (false, std::memory_order_acquire) && ! all)
                parameterChanged (i, slot.value.load (std::memory_order_relaxed));
        }

        if (all)
            everythingChanged();
    }

private:
    struct Slot
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> changed { false };
    };

    const std::int32_t numParameters;
    const std::unique_ptr<Slot[]> slots;
    std::atomic<bool> everything { false };
    std::atomic<bool> pending { false };
};

} // namespace rimo::gui
