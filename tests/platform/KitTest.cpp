/*
 * Tests the kit's vector math, allocator, denormal switch and real FFT against plain scalar or
 * double-precision references. Most element-wise and reduction tests run each size at offsets of
 * 0, 1 and 3 into over-allocated buffers. A sentinel fills the spare slots, so a write past the
 * requested count shows up. The allocator tests check alignment, reuse within a size class, and
 * that blocks released on another thread come back to the thread that allocated them. The gain
 * follower is compared bit for bit with a scalar restatement of its rule, lane by lane.
 */
#include "platform/kit/Kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace rimo::kit
{
namespace
{
    // Sizes around the vector widths, and an offset into the buffers so that the
    // unaligned heads and tails are exercised too.
    const std::vector<int> sizes { 0, 1, 3, 7, 8, 15, 16, 17, 31, 33, 63, 64, 65, 255, 1000 };
    const std::vector<int> offsets { 0, 1, 3 };

    // Gives count values plus eight spare ones from a fixed seed, so every run sees the same data.
    // Callers can then read or write one slot past count, the sentinel slot, without leaving the
    // vector. For example, a count of 10 gives 18 floats.
    std::vector<float> randomFloats (int count, unsigned seed, float low = -2.0f, float high = 2.0f)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> distribution (low, high);
        std::vector<float> values (static_cast<std::size_t> (count) + 8);
        for (auto& v : values)
            v = distribution (random);
        return values;
    }

    // low and high bound the random inputs, so operations with a restricted domain, such as the
    // logarithm or dividing into a constant, only see values where the reference is defined.
    struct UnaryCase
    {
        std::string name;
        std::function<void (const float*, float*, int)> kitOperation;
        std::function<float (float)> reference;
        float low, high;
    };

    struct BinaryCase
    {
        std::string name;
        std::function<void (const float*, const float*, float*, int)> kitOperation;
        std::function<float (float, float)> reference;
    };

    // The follower's starting peak and mean level of lane, by lane number.
    float startingPeak (int lane) { return 1.0f - 0.2f * static_cast<float> (lane); }
    float startingMean (int lane) { return 0.1f + 0.1f * static_cast<float> (lane); }
} // namespace

TEST (KitTest, ElementWiseUnaryOperationsMatchScalarReference)
{
    const std::vector<UnaryCase> cases {
        { "multiply by constant", [] (auto* s, auto* d, int n) { multiply (s, 0.75f, d, n); }, [] (float x) { return x * 0.75f; }, -2, 2 },
        { "divide by constant", [] (auto* s, auto* d, int n) { divide (s, 3.0f, d, n); }, [] (float x) { return x / 3.0f; }, -2, 2 },
        { "constant divided by vector", [] (auto* s, auto* d, int n) { divideInto (2.0f, s, d, n); }, [] (float x) { return 2.0f / x; }, 0.1f, 2 },
        { "absolute", [] (auto* s, auto* d, int n) { absolute (s, d, n); }, [] (float x) { return std::fabs (x); }, -2, 2 },
        { "logarithm", [] (auto* s, auto* d, int n) { logarithm (s, d, n); }, [] (float x) { return std::log (x); }, 0.01f, 4 },
        { "clamp", [] (auto* s, auto* d, int n) { clamp (s, -1.0f, 0.5f, d, n); }, [] (float x) { return x < -1 ? -1.0f : (x > 0.5f ? 0.5f : x); }, -2, 2 },
        { "clamp below", [] (auto* s, auto* d, int n) { clampBelow (s, 0.25f, d, n); }, [] (float x) { return x < 0.25f ? 0.25f : x; }, -2, 2 },
        { "clamp above", [] (auto* s, auto* d, int n) { clampAbove (s, 0.25f, d, n); }, [] (float x) { return x > 0.25f ? 0.25f : x; }, -2, 2 },
    };

    for (const auto& c : cases)
        for (int size : sizes)
            for (int offset : offsets)
            {
                const auto input = randomFloats (size + offset, 7, c.low, c.high);
                // Every output slot starts at -99. After the call, the slot right after the last
                // output must still hold it.
                std::vector<float> output (input.size(), -99.0f);
                c.kitOperation (input.data() + offset, output.data() + offset, size);

                for (int i = 0; i < size; ++i)
                    ASSERT_NEAR (output[static_cast<std::size_t> (i + offset)], c.reference (input[static_cast<std::size_t> (i + offset)]), 1e-6f)
                        << c.name << ", size " << size << ", index " << i;

                ASSERT_EQ (output[static_cast<std::size_t> (size + offset)], -99.0f) << c.name << " wrote past the end";
            }
}

TEST (KitTest, ElementWiseBinaryOperationsMatchScalarReference)
{
    const std::vector<BinaryCase> cases {
        { "multiply", [] (auto* a, auto* b, auto* d, int n) { multiply (a, b, d, n); }, [] (float x, float y) { return x * y; } },
        { "add", [] (auto* a, auto* b, auto* d, int n) { add (a, b, d, n); }, [] (float x, float y) { return x + y; } },
        { "minimum", [] (auto* a, auto* b, auto* d, int n) { minimum (a, b, d, n); }, [] (float x, float y) { return std::min (x, y); } },
    };

    for (const auto& c : cases)
        for (int size : sizes)
            for (int offset : offsets)
            {
                const auto a = randomFloats (size + offset, 1);
                const auto b = randomFloats (size + offset, 2);
                std::vector<float> output (a.size(), -99.0f);
                c.kitOperation (a.data() + offset, b.data() + offset, output.data() + offset, size);

                // Binary results use ASSERT_FLOAT_EQ, which allows four units in the last place.
                // The loop walks absolute indices starting at the offset.
                for (std::size_t i = static_cast<std::size_t> (offset); i < static_cast<std::size_t> (size + offset); ++i)
                    ASSERT_FLOAT_EQ (output[i], c.reference (a[i], b[i])) << c.name << ", size " << size;

                ASSERT_EQ (output[static_cast<std::size_t> (size + offset)], -99.0f) << c.name << " wrote past the end";
            }
}

TEST (KitTest, InPlaceOperationIsAllowed)
{
    // Source and destination are the same pointer. 33 is not a multiple of 8 or 16, so a leftover
    // tail is covered too.
    auto values = randomFloats (33, 3);
    const auto expected = values;
    multiply (values.data(), 2.0f, values.data(), 33);

    for (std::size_t i = 0; i < 33; ++i)
        EXPECT_FLOAT_EQ (values[i], expected[i] * 2.0f);
}

TEST (KitTest, ReductionsMatchDoublePrecisionReference)
{
    for (int size : sizes)
        for (int offset : offsets)
        {
            const auto a = randomFloats (size + offset, 11);
            const auto b = randomFloats (size + offset, 12);
            const float* x = a.data() + offset;
            const float* y = b.data() + offset;

            double dot = 0, squares = 0;
            // The reference maximum and minimum start from the first element. For size 0 both
            // start at zero, so an empty input must report 0 for both.
            float largest = size > 0 ? x[0] : 0.0f, smallest = largest;
            for (int i = 0; i < size; ++i)
            {
                dot += double (x[i]) * double (y[i]);
                squares += double (x[i]) * double (x[i]);
                largest = std::max (largest, x[i]);
                smallest = std::min (smallest, x[i]);
            }

            // The bound grows with the size because a float sum gathers rounding error per
            // element: 1e-5 for up to one element, 1e-2 for 1000.
            const double tolerance = 1e-5 * std::max (1, size);
            EXPECT_NEAR (dotProduct (x, y, size), dot, tolerance) << "size " << size;
            EXPECT_NEAR (normL2 (x, size), std::sqrt (squares), tolerance) << "size " << size;
            EXPECT_EQ (maximum (x, size), largest) << "size " << size;
            EXPECT_EQ (minimum (x, size), smallest) << "size " << size;

            // The double overloads get the same data widened, with a much tighter bound of 1e-12
            // per element.
            std::vector<double> ad (a.begin(), a.end()), bd (b.begin(), b.end());
            EXPECT_NEAR (dotProduct (ad.data() + offset, bd.data() + offset, size), dot, 1e-12 * std::max (1, size)) << "size " << size;
        }
}

TEST (KitTest, SlidingDotProductIsOneDotProductPerOutput)
{
    for (const int numTaps : { 1, 3, 17, 128 })
        for (int count : sizes)
            for (int offset : offsets)
            {
                // Output j reads input[offset + j] through input[offset + j + numTaps - 1]. count
                // + numTaps values past the offset are therefore enough for the last output.
                const auto input = randomFloats (count + numTaps + offset, 21);
                const auto taps = randomFloats (numTaps, 22);
                // Only count + 1 outputs are made, with 99 in the extra slot to catch an overrun.
                std::vector<float> output (static_cast<std::size_t> (count) + 1, 99.0f);
                slidingDotProduct (input.data() + offset, taps.data(), numTaps, output.data(), count);

                for (int j = 0; j < count; ++j)
                {
                    double expected = 0;
                    for (int q = 0; q < numTaps; ++q)
                        expected += double (input[static_cast<std::size_t> (offset + j + q)]) * double (taps[static_cast<std::size_t> (q)]);
                    ASSERT_NEAR (output[static_cast<std::size_t> (j)], expected, 1e-5 * numTaps) << numTaps << " taps, count " << count << ", output " << j;
                }
                EXPECT_EQ (output[static_cast<std::size_t> (count)], 99.0f) << "nothing written past the count";
            }
}

TEST (KitTest, AddSlidingDotProductsAccumulateOneDotProductPerRowAndOutput)
{
    for (const int numRows : { 1, 2, 3, 4, 7 })
        for (const int numTaps : { 1, 7, 72, 288 })
            for (const int count : { 0, 1, 15, 16, 17, 33, 100 })
            {
                // One shared source feeds every row, while each row has its own taps and its own
                // output. The outputs start from random values because the reference adds to what
                // is already there rather than overwriting it.
                const auto sourceFloats = randomFloats (count + numTaps, 23);
                const std::vector<double> source (sourceFloats.begin(), sourceFloats.end());
                std::vector<std::vector<double>> taps, outputs, starts;
                std::vector<const double*> tapPointers;
                std::vector<double*> outputPointers;

                for (int r = 0; r < numRows; ++r)
                {
                    const auto t = randomFloats (numTaps, 24 + static_cast<unsigned> (r));
                    const auto o = randomFloats (count, 40 + static_cast<unsigned> (r));
                    taps.emplace_back (t.begin(), t.begin() + numTaps);
                    starts.emplace_back (o.begin(), o.begin() + count);
                    // The outputs are copies of the starting values with a 99 sentinel appended.
                    // starts keeps the originals for the reference.
                    outputs.push_back (starts.back());
                    outputs.back().push_back (99.0);
                }
                for (int r = 0; r < numRows; ++r)
                {
                    tapPointers.push_back (taps[static_cast<std::size_t> (r)].data());
                    outputPointers.push_back (outputs[static_cast<std::size_t> (r)].data());
                }

                addSlidingDotProducts (source.data(), tapPointers.data(), numRows, numTaps, outputPointers.data(), count);

                for (std::size_t r = 0; r < static_cast<std::size_t> (numRows); ++r)
                {
                    for (int j = 0; j < count; ++j)
                    {
                        double expected = starts[r][static_cast<std::size_t> (j)];
                        for (int q = 0; q < numTaps; ++q)
                            expected += source[static_cast<std::size_t> (j + q)] * taps[r][static_cast<std::size_t> (q)];
                        ASSERT_NEAR (outputs[r][static_cast<std::size_t> (j)], expected, 1e-12 * numTaps)
                            << numRows << " rows, " << numTaps << " taps, count " << count << ", row " << r << ", output " << j;
                    }
                    EXPECT_EQ (outputs[r].back(), 99.0) << "nothing written past the count";
                }
            }
}

TEST (KitTest, StridedDotProductsAreOneDotProductPerPosition)
{
    for (const int stride : { 1, 2, 3, 4 })
        for (const int numTaps : { 1, 7, 72, 75, 288 })
            for (const int count : { 0, 1, 7, 8, 9, 20 })
            {
                // Output k starts at source[k * stride], so the last output reads up to (count -
                // 1) * stride + numTaps - 1, inside the count * stride + numTaps values made.
                // Example: stride 3, 7 taps and count 9 make the last output read indices 24 to 30
                // of 34.
                const auto sourceFloats = randomFloats (count * stride + numTaps, 25);
                const auto tapFloats = randomFloats (numTaps, 26);
                const std::vector<double> source (sourceFloats.begin(), sourceFloats.end());
                const std::vector<double> taps (tapFloats.begin(), tapFloats.begin() + numTaps);
                std::vector<double> output (static_cast<std::size_t> (count) + 1, 99.0);
                stridedDotProducts (source.data(), stride, taps.data(), numTaps, output.data(), count);

                for (int k = 0; k < count; ++k)
                {
                    double expected = 0.0;
                    for (int q = 0; q < numTaps; ++q)
                        expected += source[static_cast<std::size_t> (k * stride + q)] * taps[static_cast<std::size_t> (q)];
                    ASSERT_NEAR (output[static_cast<std::size_t> (k)], expected, 1e-12 * numTaps)
                        << "stride " << stride << ", " << numTaps << " taps, count " << count << ", output " << k;
                }
                EXPECT_EQ (output.back(), 99.0) << "nothing written past the count";
            }
}

// The follower's lanes against its definition run one lane after the other, bit
// for bit (every product and sum rounded on its own).
TEST (KitTest, FollowGainMatchesItsScalarDefinition)
{
    const GainFollowerCoefficients base { 1.585e-10f, 0.0026f, 0.0004f, 0.00012f, true };

    // A release of 0.5 drives the release coefficient to its limit of 1.
    for (const float release : { base.release, 0.5f })
        for (const int numLanes : { 1, 2, 3, 4 })
            for (const bool autoRelease : { true, false })
            {
                // Each combination copies the base and changes only the release and whether the
                // release adapts.
                auto k = base;
                k.release = release;
                k.autoRelease = autoRelease;
                const int numSamples = 3000;
                // gains has rows for four lanes even when fewer run, so any numLanes finds its
                // rows.
                std::vector<std::vector<float>> levels, gains (4, std::vector<float> (numSamples));
                GainFollowerLane lanes[4];

                for (int l = 0; l < numLanes; ++l)
                {
                    levels.push_back (randomFloats (numSamples, 30 + static_cast<unsigned> (l), 0.0f, 3.0f));
                    // Samples 1000 to 1999 are scaled down a hundredfold, so the level drops
                    // sharply and then recovers. This drives the gain through both its rising
                    // (release) and falling (attack) branches.
                    for (int j = 1000; j < 2000; ++j)
                        levels.back()[static_cast<std::size_t> (j)] *= 0.01f;
                    // Each lane starts from its own peak and mean and a gain of 1, the same start
                    // the reference uses below.
                    lanes[l] = { levels.back().data(), gains[static_cast<std::size_t> (l)].data(), startingPeak (l), startingMean (l), 1.0f };
                }

                const float releaseStart = 0.001f;
                // The reference restarts every lane from releaseStart, and the returned value must
                // equal the last lane's final release. Every lane therefore starts from the same
                // release value.
                const float releaseEnd = followGain (lanes, numLanes, numSamples, k, releaseStart);

                for (int l = 0; l < numLanes; ++l)
                {
                    float peak = startingPeak (l), mean = startingMean (l), gain = 1.0f;
                    float r = autoRelease ? releaseStart : k.release;

                    for (int j = 0; j < numSamples; ++j)
                    {
                        const float level = levels[static_cast<std::size_t> (l)][static_cast<std::size_t> (j)];
                        const float m = std::max (level, k.floor);

                        if (autoRelease)
                        {
                            mean = (1.0f - k.average) * mean + m * k.average;
                            // The release adapts to how far the peak sits above the mean. When the
                            // ratio exceeds 1, the release becomes ratio times the base release,
                            // capped at 1; otherwise the previous release is kept. With a base of
                            // 0.5, any ratio of 2 or more reaches the cap.
                            const float ratio = std::max (peak / mean, 1.0f);
                            if (ratio > 1.0f)
                                r = std::min (ratio * k.release, 1.0f);
                            // A rising level moves the peak at the attack rate, a falling or equal
                            // one at the current release.
                            peak = m > peak ? (1.0f - k.attack) * peak + m * k.attack : (1.0f - r) * peak + m * r;
                        }

                        // The target gain is 1 until the level exceeds 1, then its reciprocal, so
                        // a level of 2.5 gives 0.4. A gain above the target falls at the attack
                        // rate and one below rises at the release rate, each as a one-pole blend.
                        const float target = 1.0f / std::max (1.0f, m);
                        gain = gain > target ? (1.0f - k.attack) * gain + target * k.attack : (1.0f - r) * gain + target * r;
                        ASSERT_EQ (gains[static_cast<std::size_t> (l)][static_cast<std::size_t> (j)], gain)
                            << "release " << release << ", " << numLanes << " lanes, auto " << autoRelease << ", lane " << l << ", sample " << j;
                    }

                    EXPECT_EQ (lanes[l].gainState, gain);
                    // Without autoRelease the peak and mean must come back untouched, since only
                    // the adaptive path updates them.
                    EXPECT_EQ (lanes[l].peakEnvelope, autoRelease ? peak : startingPeak (l));
                    EXPECT_EQ (lanes[l].averageLevel, autoRelease ? mean : startingMean (l));

                    if (l == numLanes - 1)
                    {
                        EXPECT_EQ (releaseEnd, r);
                    }
                }
            }
}

TEST (KitTest, FollowGainKeepsItsStateFiniteOnBadInput)
{
    const GainFollowerCoefficients k { 1.585e-10f, 0.0026f, 0.0004f, 0.00012f, true };
    // The bad levels are NaN, both infinities and 1e38, near the largest float. The lane is built
    // from only its level and gain pointers, so its other fields take their default values.
    const float bad[] { std::nanf (""), INFINITY, -INFINITY, 1.0e38f };
    float gains[4] = {};
    GainFollowerLane lane { bad, gains };
    // Only the state must stay finite after all four samples; the gains written are not checked.
    followGain (&lane, 1, 4, k, k.release);

    EXPECT_TRUE (std::isfinite (lane.gainState));
    EXPECT_TRUE (std::isfinite (lane.peakEnvelope));
    EXPECT_TRUE (std::isfinite (lane.averageLevel));
}

TEST (KitTest, ConversionsFillsAndCopies)
{
    for (int size : sizes)
    {
        const auto floats = randomFloats (size, 5);
        std::vector<double> doubles (floats.size());
        std::vector<float> back (floats.size());
        // Float to double and back must be exact, because every float is representable as a
        // double.
        convert (floats.data(), doubles.data(), size);
        convert (doubles.data(), back.data(), size);

        for (int i = 0; i < size; ++i)
            ASSERT_EQ (back[static_cast<std::size_t> (i)], floats[static_cast<std::size_t> (i)]);

        // There are size + 1 bins, all set to (9, 9), so fill is seen to stop at size.
        std::vector<Complex> spectrum (static_cast<std::size_t> (size) + 1, Complex (9, 9));
        fill (Complex (1, -1), spectrum.data(), size);
        for (int i = 0; i < size; ++i)
            ASSERT_EQ (spectrum[static_cast<std::size_t> (i)], Complex (1, -1));
        ASSERT_EQ (spectrum[static_cast<std::size_t> (size)], Complex (9, 9));
    }
}

TEST (KitTest, ComplexMultiplyIsTheTextbookProduct)
{
    const std::vector<Complex> a { { 1, 2 }, { -3, 0.5f }, { 0, 0 }, { 4, -1 }, { 2, 2 } };
    const std::vector<Complex> b { { 3, -1 }, { 2, 2 }, { 5, 5 }, { 0.5f, 0.25f }, { -1, 1 } };
    std::vector<Complex> product (a.size());
    multiply (a.data(), b.data(), product.data(), static_cast<int> (a.size()));

    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_FLOAT_EQ (product[i].real(), (a[i] * b[i]).real());
        EXPECT_FLOAT_EQ (product[i].imag(), (a[i] * b[i]).imag());
    }
}

TEST (KitTest, DecimateKeepsEveryFactorthSample)
{
    struct Case
    {
        int count, factor, phase, expectedCount;
    };
    // Output i is source[phase + i * factor] while that index is below count, and the phase must
    // be below the factor. Example: count 13, factor 4, phase 0 keeps 0, 4, 8 and 12, which is
    // four samples; count 12 with phase 3 keeps 3, 7 and 11. A factor of 0, a phase equal to the
    // factor ({8, 2, 2}) and a phase at the count ({3, 4, 3}) all give nothing.
    const std::vector<Case> cases { { 12, 4, 0, 3 }, { 12, 4, 3, 3 }, { 13, 4, 0, 4 }, { 5, 1, 0, 5 }, { 0, 2, 0, 0 }, { 3, 4, 3, 0 }, { 8, 0, 0, 0 }, { 8, 2, 2, 0 } };

    for (const auto& c : cases)
    {
        std::vector<float> source (static_cast<std::size_t> (c.count));
        for (int i = 0; i < c.count; ++i)
            source[static_cast<std::size_t> (i)] = float (i);

        std::vector<float> destination (static_cast<std::size_t> (c.count) + 1, -1.0f);
        const int written = decimate (source.data(), c.count, c.factor, c.phase, destination.data());

        ASSERT_EQ (written, c.expectedCount) << "count " << c.count << ", factor " << c.factor << ", phase " << c.phase;
        for (int i = 0; i < written; ++i)
            EXPECT_EQ (destination[static_cast<std::size_t> (i)], float (c.phase + i * c.factor));
    }
}

TEST (KitTest, CosineToneFollowsFrequencyAndPhase)
{
    std::vector<float> tone (64);
    // The reference reads the arguments as amplitude, cycles per sample and starting phase in
    // radians. A value of 0.125 gives one period every 8 samples.
    cosineTone (0.5f, 0.125f, 0.25f, tone.data(), 64);

    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR (tone[static_cast<std::size_t> (i)], 0.5 * std::cos (2 * M_PI * 0.125 * i + 0.25), 1e-6);
}

TEST (KitTest, AllocationIsAlignedAndRecycled)
{
    // The sizes run from zero to 20,000,000 bytes, and the last byte of each block is written so
    // that the whole requested size is touched.
    for (std::size_t bytes : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 63 }, std::size_t { 64 }, std::size_t { 4097 }, std::size_t { 20'000'000 } })
    {
        void* block = allocate (bytes);
        ASSERT_EQ (reinterpret_cast<std::uintptr_t> (block) % alignment, 0u) << bytes << " bytes";
        static_cast<char*> (block)[bytes > 0 ? bytes - 1 : 0] = 1;
        release (block);
    }

    // 3000 and 2500 bytes must fall in one size class, since the block freed at 3000 is handed out
    // again for 2500. release must also accept nullptr.
    void* first = allocate (3000);
    release (first);
    void* second = allocate (2500);
    EXPECT_EQ (first, second) << "a released block of the same size class is reused";
    release (second);
    release (nullptr);
}

// The audio thread hands its blocks to a meter, which drops them on the message
// thread: they must come back to the audio thread, not stay with the dropper.
TEST (KitTest, BlocksReleasedOnAnotherThreadReturnToTheAllocatingThread)
{
    constexpr std::size_t bytes = 4096; // a class nothing else in this test uses
    std::vector<void*> handedOver;

    for (int i = 0; i < 4; ++i)
        handedOver.push_back (allocate (bytes));

    // The blocks are released on a separate thread, which is joined before the main thread
    // allocates again.
    std::thread ([&handedOver] {
        for (void* block : handedOver)
            release (block);
    }).join();

    std::vector<void*> again;

    for (int i = 0; i < 4; ++i)
        again.push_back (allocate (bytes));

    // Sorting compares the blocks as sets: the same four blocks must come back, in any order.
    std::sort (handedOver.begin(), handedOver.end());
    std::sort (again.begin(), again.end());
    EXPECT_EQ (again, handedOver);

    for (void* block : again)
        release (block);
}

// A steady stream from one thread to another, both allocating and releasing the
// same class at once: every block arrives intact and is released exactly once.
TEST (KitTest, AStreamOfBlocksBetweenThreadsStaysIntact)
{
    constexpr int numBlocks = 20000;
    constexpr std::size_t bytes = 1000;
    // The 64 atomic slots form a ring. The producer waits for slot i mod 64 to empty before
    // filling it, and the consumer swaps any full slot back to null.
    std::vector<std::atomic<unsigned char*>> handoff (64);
    std::atomic<bool> done { false };

    std::thread consumer ([&] {
        bool intact = true;

        // After done is set, the consumer keeps draining until every slot is empty, so no block
        // handed over before done is left behind.
        while (! done || std::any_of (handoff.begin(), handoff.end(), [] (auto& slot) { return slot.load() != nullptr; }))
            for (auto& slot : handoff)
                if (auto* block = slot.exchange (nullptr))
                {
                    // Both ends of each block carry the producer's index truncated to a byte, so
                    // differing ends show that the block changed while in flight.
                    intact = intact && block[0] == block[bytes - 1];
                    release (block);
                    release (allocate (bytes)); // the consumer's own traffic in the same class
                }

        EXPECT_TRUE (intact);
    });

    for (int i = 0; i < numBlocks; ++i)
    {
        auto* block = static_cast<unsigned char*> (allocate (bytes));
        block[0] = block[bytes - 1] = static_cast<unsigned char> (i);

        for (auto& slot = handoff[static_cast<std::size_t> (i) % handoff.size()]; slot.load() != nullptr;)
            std::this_thread::yield();

        handoff[static_cast<std::size_t> (i) % handoff.size()].store (block);
    }

    done = true;
    consumer.join();
}

TEST (KitTest, ScopedDenormalFlushRestoresPreviousState)
{
    // Flushing is switched off first so the scope has a known state to restore.
    setDenormalsFlushed (false);
    ASSERT_FALSE (areDenormalsFlushed());

    {
        const ScopedDenormalsFlushed flushed;
        EXPECT_TRUE (areDenormalsFlushed());

        volatile float tiny = 1.0e-38f;
        // The product, about 1e-41, is below the smallest normal float of about 1.2e-38, so with
        // flushing on it must come out as zero. volatile keeps the multiply at run time, under the
        // flush setting, rather than folded at compile time.
        volatile float result = tiny * 1.0e-3f;
        EXPECT_EQ (result, 0.0f) << "a denormal result is flushed";
    }

    EXPECT_FALSE (areDenormalsFlushed());
}

TEST (KitTest, CodePathIsNamed)
{
    // initialise runs first so that a code path is chosen before its name is read.
    initialise();
    const std::string name = codePathName();
    EXPECT_TRUE (name == "avx512" || name == "avx2" || name == "generic") << name;
}

//==============================================================================
namespace
{
    // Owns a buffer from the kit allocator for the FFT tests and releases it in the destructor.
    struct AlignedFloats
    {
        explicit AlignedFloats (int count)
            : data (static_cast<float*> (allocate (sizeof (float) * std::size_t (count))))
        {}
        ~AlignedFloats() { release (data); }
        float* data;
    };

    struct AlignedBins
    {
        explicit AlignedBins (int count)
            : data (static_cast<Complex*> (allocate (sizeof (Complex) * std::size_t (count))))
        {}
        ~AlignedBins() { release (data); }
        Complex* data;
    };
} // namespace

TEST (KitTest, RealFftMatchesNaiveDftAndRoundTrips)
{
    for (int size : { 2, 4, 8, 64, 256, 1024 })
    {
        const auto values = randomFloats (size, static_cast<unsigned> (size));
        AlignedFloats input (size), roundTrip (size);
        // A real FFT of N points gives N/2 + 1 bins, from DC to Nyquist, so 1024 values give 513
        // bins.
        AlignedBins spectrum (size / 2 + 1);
        std::copy (values.begin(), values.begin() + size, input.data);

        RealFft fft (size);
        fft.forward (input.data, spectrum.data);

        // Each bin is compared with a naive O(N²) DFT computed in double, allowing 1e-4 per point
        // of size.
        for (int k = 0; k <= size / 2; ++k)
        {
            std::complex<double> expected;
            for (int n = 0; n < size; ++n)
                expected += double (input.data[n]) * std::polar (1.0, -2.0 * M_PI * k * n / size);

            ASSERT_NEAR (spectrum.data[k].real(), expected.real(), 1e-4 * size) << "size " << size << ", bin " << k;
            ASSERT_NEAR (spectrum.data[k].imag(), expected.imag(), 1e-4 * size) << "size " << size << ", bin " << k;
        }

        const auto savedSpectrum = std::vector<Complex> (spectrum.data, spectrum.data + size / 2 + 1);
        fft.inverse (spectrum.data, roundTrip.data);

        // The inverse is not normalised: inverse(forward(x)) is N times x, so a 64-point transform
        // comes back 64 times larger.
        for (int n = 0; n < size; ++n)
            ASSERT_NEAR (roundTrip.data[n], static_cast<float> (size) * input.data[n], 1e-4 * size) << "inverse (forward (x)) = N x, size " << size;

        for (int k = 0; k <= size / 2; ++k)
            ASSERT_EQ (spectrum.data[k], savedSpectrum[std::size_t (k)]) << "the inverse leaves its input alone";

        AlignedFloats destroyingRoundTrip (size);
        // The destroying inverse runs last because it may overwrite the spectrum. Its output must
        // still match the same N-times result.
        fft.inverseDestroyingInput (spectrum.data, destroyingRoundTrip.data);
        for (int n = 0; n < size; ++n)
            ASSERT_NEAR (destroyingRoundTrip.data[n], static_cast<float> (size) * input.data[n], 1e-4 * size) << "destroying inverse, size " << size;
    }
}

TEST (KitTest, RealFftRefusesSizesThatAreNotPowersOfTwo)
{
    for (int size : { -4, 0, 1, 3, 100 })
        EXPECT_THROW (RealFft { size }, std::invalid_argument) << size;

    // A default-constructed transform has no size until initialise is called, and release returns
    // it to that state.
    RealFft fft;
    EXPECT_FALSE (fft.isInitialised());
    fft.initialise (16);
    EXPECT_EQ (fft.getSize(), 16);
    fft.release();
    EXPECT_FALSE (fft.isInitialised());
}

} // namespace rimo::kit
