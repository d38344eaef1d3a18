#pragma once

#include <cstdint>

// Small numeric helpers shared by the framework and the signal code. Pure
// functions: any thread, no allocation.
namespace rimo
{

/** x rounded to the nearest integer, halves away from zero (2.5 gives 3, -2.5
    gives -3). Values beyond the 64-bit range saturate; NaN gives 0. */
std::int64_t roundHalfAwayFromZero (double x) noexcept;

/** x rounded to the nearest integer, halves to the even neighbour (2.5 gives 2,
    3.5 gives 4). Used wherever a size in samples is derived from a time. Values
    beyond the 64-bit range saturate; NaN gives 0. */
std::int64_t roundHalfToEven (double x) noexcept;

/** Gain (linear factor) in dB, never below floorDb: floorDb for a gain of 0, a
    negative gain or NaN. */
float gainToDecibels (float gain, float floorDb) noexcept;

/** Gain (linear factor) in dB; 0 gives minus infinity. */
float gainToDecibels (float gain) noexcept;

/** Level in dB as a linear gain factor. */
float decibelsToGain (float gainDb) noexcept;

/** Phase in radians folded into -pi .. pi by whole turns (the turn count rounded
    half to even). */
float wrapPhase (float phaseRadians) noexcept;

/** The smallest power of two not below n; 1 for n <= 1, 2^30 for n above 2^30. */
int nextPowerOfTwo (int n) noexcept;

/** The power of two nearest to n, a tie going to the smaller one; 0 for n <= 0. */
int nearestPowerOfTwo (int n) noexcept;

/** Floor of log2 n; 0 for n <= 1. */
int integerLog2 (int n) noexcept;

} // namespace rimo
