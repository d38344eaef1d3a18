#include "gui/editorbase/PendingChanges.h"

#include <algorithm>

namespace rimo::gui
{

PendingChanges::PendingChanges (std::int32_t numParametersToTrack)
    : numParameters (std::max (numParametersToTrack, std::int32_t { 0 })),
      slots (std::make_unique<Slot[]> (static_cast<std::size_t> (numParameters)))
{}

void PendingChanges::markParameter (std::int32_t index, float value) noexcept
{
    if (index < 0 || index >= numParameters)
    {
        markEverything();
        return;
    }

    // The value before its flag, the flag before the pending mark: a taker that sees
    // a mark also sees what it marks.
    auto& slot = slots[static_cast<std::size_t> (index)];
    slot.value.store (value, std::memory_order_relaxed);
    slot.changed.store (true, std::memory_order_release);
    pending.store (true, std::memory_order_release);
}

void PendingChanges::markEverything() noexcept
{
    everything.store (true, std::memory_order_release);
    pending.store (true, std::memory_order_release);
}

} // namespace rimo::gui
