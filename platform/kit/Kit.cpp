/*
 * Provides plain loops over sample arrays (copy, fill, conversion, element-wise arithmetic,
 * clamps, reductions, sliding and strided dot products, decimation and a cosine tone) written so
 * the compiler can vectorise them. Functions marked BRINK_DISPATCHED are the dispatched ones;
 * codePathName reports the code path found on this machine, detected once and cached, and
 * initialise only forces that detection early. The reductions keep fixed groups of partial sums,
 * so each result's order of additions is set by the code, and the sliding and strided kernels
 * finish their tails with dotProduct. A count of zero or below writes nothing.
 */
#include "platform/kit/Kit.h"
#include "platform/kit/KitDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rimo::kit
{
namespace
{
    // Reductions keep this many partial sums so the compiler can fill whole
    // vector registers without reordering a single running sum.
    constexpr int lanes = 16;
    // Eight doubles take the same 64 bytes as the sixteen floats of lanes.
    constexpr int doubleLanes = 8;

    // The same test by ISA level as the dispatched clones' resolvers make.
    const char* detectCodePath()
    {
#if defined(__x86_64__)
        // Readies the CPU data __builtin_cpu_supports reads; levels are tested from the highest
        // down, so the first match wins.
        __builtin_cpu_init();
        if (__builtin_cpu_supports ("x86-64-v4"))
            return "avx512";
        if (__builtin_cpu_supports ("x86-64-v3"))
            return "avx2";
#endif
        return "generic";
    }

    template <typename T>
    void copySamples (const T* source, T* destination, int count) noexcept
    {
        // memmove, so overlapping source and destination are allowed; equal pointers or a count of
        // zero or below copy nothing.
        if (count > 0 && source != destination)
            std::memmove (destination, source, sizeof (T) * static_cast<std::size_t> (count));
    }
} // namespace

// Only triggers the one-time detection, so a later first call elsewhere does not pay for it.
void initialise()
{
    (void) codePathName();
}

const char* codePathName()
{
    // Initialised on the first call, once even when threads race, and constant afterwards.
    static const char* const name = detectCodePath();
    return name;
}

//==============================================================================
void copy (const float* source, float* destination, int count) noexcept { copySamples (source, destination, count); }
void copy (const double* source, double* destination, int count) noexcept { copySamples (source, destination, count); }
void copy (const Complex* source, Complex* destination, int count) noexcept { copySamples (source, destination, count); }

// A negative count is clamped to zero so std::fill gets an empty range.
void fill (float value, float* destination, int count) noexcept { std::fill (destination, destination + std::max (count, 0), value); }
void fill (double value, double* destination, int count) noexcept { std::fill (destination, destination + std::max (count, 0), value); }
void fill (Complex value, Complex* destination, int count) noexcept { std::fill (destination, destination + std::max (count, 0), value); }

BRINK_DISPATCHED void convert (const float* source, double* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = static_cast<double> (source[i]);
}

BRINK_DISPATCHED void convert (const double* source, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = static_cast<float> (source[i]);
}

//==============================================================================
BRINK_DISPATCHED void multiply (const float* a, const float* b, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = a[i] * b[i];
}

BRINK_DISPATCHED void multiply (const float* source, float factor, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = source[i] * factor;
}

BRINK_DISPATCHED void multiply (const double* source, double factor, double* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = source[i] * factor;
}

BRINK_DISPATCHED void add (const float* a, const float* b, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = a[i] + b[i];
}

BRINK_DISPATCHED void divide (const float* source, float divisor, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = source[i] / divisor;
}

BRINK_DISPATCHED void divideInto (float dividend, const float* source, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = dividend / source[i];
}

BRINK_DISPATCHED void absolute (const float* source, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = std::fabs (source[i]);
}

void logarithm (const float* source, float* destination, int count) noexcept
{
    // std::log per sample: zero gives -inf and a negative value NaN.
    for (int i = 0; i < count; ++i)
        destination[i] = std::log (source[i]);
}

BRINK_DISPATCHED void minimum (const float* a, const float* b, float* destination, int count) noexcept
{
    // b is taken only when strictly smaller, so on equal values or any comparison with NaN the
    // value from a is kept.
    for (int i = 0; i < count; ++i)
        destination[i] = b[i] < a[i] ? b[i] : a[i];
}

BRINK_DISPATCHED void clamp (const float* source, float low, float high, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // Raised first, then lowered, so when low exceeds high every output is high.
        const auto raised = source[i] < low ? low : source[i];
        destination[i] = raised > high ? high : raised;
    }
}

BRINK_DISPATCHED void clampBelow (const float* source, float level, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = source[i] < level ? level : source[i];
}

BRINK_DISPATCHED void clampAbove (const float* source, float level, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = source[i] > level ? level : source[i];
}

BRINK_DISPATCHED void multiply (const Complex* a, const Complex* b, Complex* destination, int count) noexcept
{
    // Written on the parts, so the product is the textbook one (no NaN/inf recovery)
    // and vectorises.
    const auto* x = reinterpret_cast<const float*> (a);
    const auto* y = reinterpret_cast<const float*> (b);
    auto* z = reinterpret_cast<float*> (destination);

    for (int i = 0; i < count; ++i)
    {
        const float re = x[2 * i] * y[2 * i] - x[2 * i + 1] * y[2 * i + 1];
        const float im = x[2 * i] * y[2 * i + 1] + x[2 * i + 1] * y[2 * i];
        // Both parts are computed before either store, so destination may be the same array as a
        // or b.
        z[2 * i] = re;
        z[2 * i + 1] = im;
    }
}

//==============================================================================
BRINK_DISPATCHED float dotProduct (const float* a, const float* b, int count) noexcept
{
    // Sixteen running sums over whole blocks of 16 are added together in index order, then the
    // rest is added singly: with count 20, elements 0 to 15 go to the partials and 16 to 19
    // afterwards.
    float partial[lanes] = {};
    int i = 0;

    for (; i + lanes <= count; i += lanes)
        for (int k = 0; k < lanes; ++k)
            partial[k] += a[i + k] * b[i + k];

    float sum = 0.0f;
    for (int k = 0; k < lanes; ++k)
        sum += partial[k];

    for (; i < count; ++i)
        sum += a[i] * b[i];

    return sum;
}

BRINK_DISPATCHED double dotProduct (const double* a, const double* b, int count) noexcept
{
    // Same scheme with eight partial sums: count 10 sends elements 0 to 7 to the partials and 8
    // and 9 to the total afterwards.
    double partial[doubleLanes] = {};
    int i = 0;

    for (; i + doubleLanes <= count; i += doubleLanes)
        for (int k = 0; k < doubleLanes; ++k)
            partial[k] += a[i + k] * b[i + k];

    double sum = 0.0;
    for (int k = 0; k < doubleLanes; ++k)
        sum += partial[k];

    for (; i < count; ++i)
        sum += a[i] * b[i];

    return sum;
}

namespace
{
    // Blocks of outputs accumulate in registers across all taps, so each tap costs
    // one broadcast and one load and multiply-add per vector of outputs. Every
    // output is the same sum in the same order whatever the block size.
    template <int block>
    __attribute__ ((always_inline)) inline int slidingBlocks (const float* source, const float* taps, int numTaps, float* destination, int j, int count) noexcept
    {
        // Returns the index after the last whole block, where the next block size or the tail loop
        // resumes.
        for (; j + block <= count; j += block)
        {
            // One sum per output of the block, each starting from zero, so outputs are
            // overwritten, not added to.
            float sums[static_cast<std::size_t> (block)] = {};

            for (int q = 0; q < numTaps; ++q)
            {
                const float tap = taps[q];
                const float* window = source + j + q;

                for (int k = 0; k < block; ++k)
                    sums[k] += tap * window[k];
            }

            for (int k = 0; k < block; ++k)
                destination[j + k] = sums[k];
        }

        return j;
    }
} // namespace

// Sixty-four outputs give eight independent chains per tap, enough to hide the
// multiply-add latency; a remaining block of 32 is summed the same way.
BRINK_DISPATCHED void slidingDotProduct (const float* source, const float* taps, int numTaps, float* destination, int count) noexcept
{
    // Output j reads source[j] to source[j + numTaps - 1], so source must hold count + numTaps - 1
    // samples. With count 100: outputs 0 to 63 as one block of 64, 64 to 95 as one of 32, then 96
    // to 99 by dotProduct.
    int j = slidingBlocks<64> (source, taps, numTaps, destination, 0, count);
    j = slidingBlocks<32> (source, taps, numTaps, destination, j, count);

    for (; j < count; ++j)
        destination[j] = dotProduct (source + j, taps, numTaps);
}

// Vectors of four doubles for loops the auto-vectoriser interleaves badly. The
// helpers are internal and inlined, so the baseline's note on returning vectors
// does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
namespace
{
    using Double4 = double __attribute__ ((vector_size (32)));

    inline Double4 loadDouble4 (const double* source) noexcept
    {
        Double4 v;
        // memcpy loads and stores, so pointers need not be aligned to the vector's 32 bytes.
        std::memcpy (&v, source, sizeof (v));
        return v;
    }

    inline void storeDouble4 (const Double4& v, double* destination) noexcept
    {
        std::memcpy (destination, &v, sizeof (v));
    }
} // namespace

namespace
{
    // Sixteen outputs of up to three filters over one window: each load of the
    // window feeds every filter, and the 4 x rows sums are independent
    // multiply-add chains that hide their latency. Inlined, so that it is compiled
    // for each code path of its caller.
    template <int rows>
    __attribute__ ((always_inline)) inline void addSlidingRows (const double* source, const double* const* taps, int numTaps, double* const* destinations, int count) noexcept
    {
        int j = 0;

        for (; j + 16 <= count; j += 16)
        {
            // Sums start from what the destinations already hold, so this adds into them rather
            // than overwriting.
            Double4 sums[static_cast<std::size_t> (rows)][4];

            for (int r = 0; r < rows; ++r)
                for (int v = 0; v < 4; ++v)
                    sums[r][v] = loadDouble4 (destinations[r] + j + 4 * v);

            for (int q = 0; q < numTaps; ++q)
            {
                const double* window = source + j + q;
                // The four vectors cover outputs j to j + 15 for tap q, read once and used by
                // every row.
                const Double4 x[4] = { loadDouble4 (window), loadDouble4 (window + 4), loadDouble4 (window + 8), loadDouble4 (window + 12) };

                for (int r = 0; r < rows; ++r)
                {
                    const double tap = taps[r][q];
                    for (int v = 0; v < 4; ++v)
                        sums[r][v] += x[v] * tap;
                }
            }

            for (int r = 0; r < rows; ++r)
                for (int v = 0; v < 4; ++v)
                    storeDouble4 (sums[r][v], destinations[r] + j + 4 * v);
        }

        // Outputs after the last whole group of 16 are added by dotProduct, one row at a time.
        for (; j < count; ++j)
            for (int r = 0; r < rows; ++r)
                destinations[r][j] += dotProduct (source + j, taps[r], numTaps);
    }
} // namespace

BRINK_DISPATCHED void addSlidingDotProducts (const double* source, const double* const* taps, int numRows, int numTaps,
                                             double* const* destinations, int count) noexcept
{
    int r = 0;

    // Rows go in threes, then one group of 2 or 1: numRows 7 gives two groups of 3 and then a
    // single row.
    for (; r + 3 <= numRows; r += 3)
        addSlidingRows<3> (source, taps + r, numTaps, destinations + r, count);

    if (numRows - r == 2)
        addSlidingRows<2> (source, taps + r, numTaps, destinations + r, count);
    else if (numRows - r == 1)
        addSlidingRows<1> (source, taps + r, numTaps, destinations + r, count);
}

// Eight outputs at a time, four taps per step: each load of the taps feeds eight
// independent multiply-add chains.
BRINK_DISPATCHED void stridedDotProducts (const double* source, int sourceStride, const double* taps, int numTaps,
                                          double* destination, int count) noexcept
{
    const auto stride = static_cast<std::ptrdiff_t> (sourceStride);
    // Rounded down to a multiple of four: 10 taps give 8 vector taps and 2 scalar ones.
    const int vectorTaps = numTaps / 4 * 4;
    int k = 0;

    for (; k + 8 <= count; k += 8)
    {
        // Output k reads numTaps samples from source + k * sourceStride, so windows overlap when
        // the stride is below numTaps.
        const double* window = source + k * stride;
        Double4 sums[8] = {};

        for (int t = 0; t < vectorTaps; t += 4)
        {
            const auto tapVector = loadDouble4 (taps + t);
            for (int o = 0; o < 8; ++o)
                sums[o] += loadDouble4 (window + o * stride + t) * tapVector;
        }

        for (int o = 0; o < 8; ++o)
        {
            // The four lanes are summed as (0 + 2) + (1 + 3), then the taps past vectorTaps are
            // added one by one.
            double sum = (sums[o][0] + sums[o][2]) + (sums[o][1] + sums[o][3]);
            for (int t = vectorTaps; t < numTaps; ++t)
                sum += window[o * stride + t] * taps[t];
            destination[k + o] = sum;
        }
    }

    // Outputs left after the last whole group of eight use dotProduct on the same window.
    for (; k < count; ++k)
        destination[k] = dotProduct (source + k * stride, taps, numTaps);
}

#pragma GCC diagnostic pop

BRINK_DISPATCHED float maximum (const float* source, int count) noexcept
{
    // An empty input returns 0 instead of reading source[0].
    if (count <= 0)
        return 0.0f;

    float best = source[0];
    for (int i = 1; i < count; ++i)
        best = source[i] > best ? source[i] : best;

    return best;
}

BRINK_DISPATCHED float minimum (const float* source, int count) noexcept
{
    if (count <= 0)
        return 0.0f;

    float best = source[0];
    for (int i = 1; i < count; ++i)
        best = source[i] < best ? source[i] : best;

    return best;
}

BRINK_DISPATCHED float normL2 (const float* source, int count) noexcept
{
    // Squares are summed in double over eight partial sums, then the square root is cast back to
    // float: 3 and 4 give 5.
    double partial[doubleLanes] = {};
    int i = 0;

    for (; i + doubleLanes <= count; i += doubleLanes)
        for (int k = 0; k < doubleLanes; ++k)
            partial[k] += static_cast<double> (source[i + k]) * static_cast<double> (source[i + k]);

    double sum = 0.0;
    for (int k = 0; k < doubleLanes; ++k)
        sum += partial[k];

    for (; i < count; ++i)
        sum += static_cast<double> (source[i]) * static_cast<double> (source[i]);

    return static_cast<float> (std::sqrt (sum));
}

//==============================================================================
int decimate (const float* source, int count, int factor, int phase, float* destination) noexcept
{
    // A phase outside 0 to factor - 1 writes nothing; count 10, factor 3, phase 1 writes indices
    // 1, 4 and 7 and returns 3.
    if (count <= 0 || factor <= 0 || phase < 0 || phase >= factor)
        return 0;

    int written = 0;
    for (int i = phase; i < count; i += factor)
        destination[written++] = source[i];

    return written;
}

void cosineTone (float magnitude, float frequency, float phase, float* destination, int count) noexcept
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    // Frequency is in cycles per sample and phase in radians, computed in double and cast to
    // float: frequency 0.25, phase 0 gives magnitude times 1, about 0, -1, about 0.
    for (int i = 0; i < count; ++i)
        destination[i] = static_cast<float> (static_cast<double> (magnitude)
                                             * std::cos (twoPi * static_cast<double> (frequency) * i + static_cast<double> (phase)));
}

} // namespace rimo::kit
