#pragma once

#include <cstdint>

namespace rimo::audio
{

/** How far a processor's output lags its input, returned by value. The host is
    told blockDelay + latency. */
struct LatencyInfo
{
    /** Always 0. */
    std::int32_t firstReserved = 0;

    /** Samples by which the output lags because the processor works internally in
        blocks; the host bridge primes its output queues with this many silent
        samples. */
    std::int32_t blockDelay = 0;

    /** Further delay in samples at the host rate. */
    std::int32_t latency = 0;

    /** Output samples per input sample; 1 for processors that keep the rate. */
    double rateFactor = 1.0;

    /** Always 0. */
    std::int64_t lastReserved = 0;
};

} // namespace rimo::audio
