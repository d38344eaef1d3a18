#pragma once

#include <algorithm>
#include <cstdint>

namespace rimo::audio
{

/** The most samples per block that set-up plans memory for. A host may declare
    more (some ask for 2^31 - 1): the modules then pass its blocks on in pieces of
    this size, so nothing is planned for blocks that never come. */
constexpr std::int32_t maxPlannedBlockSize = 1 << 16;

/** What set-up plans for when a host declares no usable maximum (0 or less). */
constexpr std::int32_t fallbackMaximumBlockSize = 1024;

/** The maximum block size set-up plans for when a host declares declared: the
    fallback for 0 or less, at most maxPlannedBlockSize. Any thread. */
constexpr std::int32_t usableMaximumBlockSize (std::int64_t declared) noexcept
{
    return declared < 1 ? fallbackMaximumBlockSize
                        : static_cast<std::int32_t> (std::min<std::int64_t> (declared, maxPlannedBlockSize));
}

} // namespace rimo::audio
