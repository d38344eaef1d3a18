#include "platform/kit/Kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Hot loops are compiled twice, for AVX2 with FMA and for the baseline, and the
// dynamic loader picks one when the module is loaded (GNU indirect functions).
// Sanitizer builds keep only the baseline: the indirect-function resolvers run
// before the sanitizer runtime is ready. The clone is named by ISA level, which
// the resolver tests by CPU features ("arch=haswell" would test the CPU model and
// leave every other AVX2 processor on the baseline).
#if defined(__x86_64__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(BRINK_KIT_NO_DISPATCH)
 #define BRINK_DISPATCHED __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
 #define BRINK_DISPATCHED
#endif

namespace rimo::kit
{
namespace
{
    // Reductions keep this many partial sums so the compiler can fill whole
    // vector registers without reordering a single running sum.
    constexpr int lanes = 16;
    constexpr int doubleLanes = 8;

    bool hasAvx2()
    {
       #if defined(__x86_64__)
        __builtin_cpu_init();
        return __builtin_cpu_supports ("x86-64-v3");
       #else
        return false;
       #endif
    }


    template <typename T>
    void copySamples (const T* source, T* destination, int count) noexcept
    {
        if (count > 0 && source != destination)
            std::memmove (destination, source, sizeof (T) * static_cast<std::size_t> (count));
    }
} // namespace

void initialise()
{
    static const bool detected = hasAvx2();
    (void) detected;
}

const char* codePathName()
{
    static const bool avx2 = hasAvx2();
    return avx2 ? "avx2" : "generic";
}

//==============================================================================
void copy (const float* source, float* destination, int count) noexcept    { copySamples (source, destination, count); }
void copy (const double* source, double* destination, int count) noexcept  { copySamples (source, destination, count); }
void copy (const Complex* source, Complex* destination, int count) noexcept { copySamples (source, destination, count); }

void fill (float value, float* destination, int count) noexcept       { std::fill (destination, destination + std::max (count, 0), value); }
void fill (double value, double* destination, int count) noexcept     { std::fill (destination, destination + std::max (count, 0), value); }
void fill (Complex value, Complex* destination, int count) noexcept   { std::fill (destination, destination + std::max (count, 0), value); }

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
    for (int i = 0; i < count; ++i)
        destination[i] = std::log (source[i]);
}

BRINK_DISPATCHED void minimum (const float* a, const float* b, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = b[i] < a[i] ? b[i] : a[i];
}

BRINK_DISPATCHED void clamp (const float* source, float low, float high, float* destination, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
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
        z[2 * i] = re;
        z[2 * i + 1] = im;
    }
}

//==============================================================================
BRINK_DISPATCHED float dotProduct (const float* a, const float* b, int count) noexcept
{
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

// Blocks of outputs accumulate in registers across all taps, so each tap costs
// one broadcast and one load and multiply-add per vector of outputs.
BRINK_DISPATCHED void slidingDotProduct (const float* source, const float* taps, int numTaps, float* destination, int count) noexcept
{
    constexpr int block = 32;
    int j = 0;

    for (; j + block <= count; j += block)
    {
        float sums[block] = {};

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

    for (; j < count; ++j)
        destination[j] = dotProduct (source + j, taps, numTaps);
}

// Vectors of four doubles for a loop the auto-vectoriser interleaves badly. The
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
        std::memcpy (&v, source, sizeof (v));
        return v;
    }

    inline void storeDouble4 (const Double4& v, double* destination) noexcept
    {
        std::memcpy (destination, &v, sizeof (v));
    }
} // namespace

// Thirty-two outputs at a time in eight vectors of sums: each tap is broadcast once
// and feeds eight independent multiply-add chains, so the loop runs at the
// processor's multiply-add rate whatever the filter length, with no horizontal sums.
// The baseline clone lowers the vectors to pairs of SSE registers.
BRINK_DISPATCHED void addSlidingDotProduct (const double* source, const double* taps, int numTaps, double* destination, int count) noexcept
{
    int j = 0;

    for (; j + 32 <= count; j += 32)
    {
        double* out = destination + j;
        auto s0 = loadDouble4 (out), s1 = loadDouble4 (out + 4), s2 = loadDouble4 (out + 8), s3 = loadDouble4 (out + 12);
        auto s4 = loadDouble4 (out + 16), s5 = loadDouble4 (out + 20), s6 = loadDouble4 (out + 24), s7 = loadDouble4 (out + 28);

        for (int q = 0; q < numTaps; ++q)
        {
            const double tap = taps[q];
            const double* window = source + j + q;
            s0 += loadDouble4 (window) * tap;
            s1 += loadDouble4 (window + 4) * tap;
            s2 += loadDouble4 (window + 8) * tap;
            s3 += loadDouble4 (window + 12) * tap;
            s4 += loadDouble4 (window + 16) * tap;
            s5 += loadDouble4 (window + 20) * tap;
            s6 += loadDouble4 (window + 24) * tap;
            s7 += loadDouble4 (window + 28) * tap;
        }

        storeDouble4 (s0, out);
        storeDouble4 (s1, out + 4);
        storeDouble4 (s2, out + 8);
        storeDouble4 (s3, out + 12);
        storeDouble4 (s4, out + 16);
        storeDouble4 (s5, out + 20);
        storeDouble4 (s6, out + 24);
        storeDouble4 (s7, out + 28);
    }

    for (; j + 4 <= count; j += 4)
    {
        auto sum = loadDouble4 (destination + j);

        for (int q = 0; q < numTaps; ++q)
            sum += loadDouble4 (source + j + q) * taps[q];

        storeDouble4 (sum, destination + j);
    }

    for (; j < count; ++j)
        destination[j] += dotProduct (source + j, taps, numTaps);
}

#pragma GCC diagnostic pop

BRINK_DISPATCHED float maximum (const float* source, int count) noexcept
{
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

    for (int i = 0; i < count; ++i)
        destination[i] = static_cast<float> (static_cast<double> (magnitude)
                                             * std::cos (twoPi * static_cast<double> (frequency) * i + static_cast<double> (phase)));
}

} // namespace rimo::kit
