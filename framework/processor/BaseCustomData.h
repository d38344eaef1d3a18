#pragma once

#include "framework/processor/CustomDataItem.h"

#include <vector>

namespace rimo::audio
{

/** A second base of a processor that keeps named byte items in its state next to
    its parameters. The state stream, the settings manager's snapshots and presets
    find it on a processor by a run-time type check. */
class BaseCustomData
{
public:
    virtual ~BaseCustomData() = default;

    /** Appends the current items to items. Message thread; allocates. Returns
        whether the items could be given. */
    virtual bool getCustomData (std::vector<CustomDataItem>& items) = 0;

    /** Replaces the custom data by items; an empty list clears it. Message thread;
        allocates. Returns whether the items were taken. */
    virtual bool setCustomData (const std::vector<CustomDataItem>& items) = 0;
};

} // namespace rimo::audio
