#pragma once

#include <complex>
#include <cstddef>

// The signal-processing kit: the small set of vector operations, transforms and
// floating-point controls that the signal code is written against.
//
// Every function is safe to call from any thread and, unless it says otherwise,
// neither allocates nor locks. Counts are sample counts; a count of zero or less
// does nothing. Source and destination may be the same array for element-wise
// operations; other overlaps are not allowed.
namespace rimo::kit
{
using Complex = std::complex<float>;

//==============================================================================
// Start-up

/** Detects the processor and selects the fastest code path for it. Called once
    when a module is loaded; later calls do nothing. Any thread. */
void initialise();

/** The name of the code path in use: "avx512", "avx2" or "generic". */
const char* codePathName();

//==============================================================================
// Floating-point control of the calling thread

/** Switches flush-to-zero and denormals-are-zero on or off for the calling thread. */
void setDenormalsFlushed (bool shouldFlush);

/** True when both flush-to-zero and denormals-are-zero are on for the calling thread. */
bool areDenormalsFlushed();

/** Turns flush-to-zero and denormals-are-zero on for its lifetime and then restores
    the calling thread's previous floating-point control state. */
class ScopedDenormalsFlushed
{
public:
    ScopedDenormalsFlushed();
    ~ScopedDenormalsFlushed();

    ScopedDenormalsFlushed (const ScopedDenormalsFlushed&) = delete;
    ScopedDenormalsFlushed& operator= (const ScopedDenormalsFlushed&) = delete;

private:
    unsigned int savedState = 0;
};

//==============================================================================
// Memory

/** Every block from allocate() starts on a boundary of this many bytes. */
constexpr std::size_t alignment = 64;

/** Allocates at least numBytes bytes on a 64-byte boundary; throws std::bad_alloc on
    failure. Recently released blocks of the same size class are reused, so a steady
    stream of equal requests does not reach the system allocator, also when another
    thread releases them (a block handed from the audio thread to a meter).
    Any thread; lock-free once the sizes have been seen. */
void* allocate (std::size_t numBytes);

/** Releases a block from allocate(); a null pointer is ignored. Any thread. */
void release (void* block) noexcept;

//==============================================================================
// Copies and fills

void copy (const float* source, float* destination, int count) noexcept;
void copy (const double* source, double* destination, int count) noexcept;
void copy (const Complex* source, Complex* destination, int count) noexcept;

void fill (float value, float* destination, int count) noexcept;
void fill (double value, double* destination, int count) noexcept;
void fill (Complex value, Complex* destination, int count) noexcept;

void convert (const float* source, double* destination, int count) noexcept;
void convert (const double* source, float* destination, int count) noexcept;

//==============================================================================
// Element-wise arithmetic

/** destination[i] = a[i] * b[i] */
void multiply (const float* a, const float* b, float* destination, int count) noexcept;
/** destination[i] = source[i] * factor */
void multiply (const float* source, float factor, float* destination, int count) noexcept;
void multiply (const double* source, double factor, double* destination, int count) noexcept;
/** destination[i] = a[i] + b[i] */
void add (const float* a, const float* b, float* destination, int count) noexcept;
/** destination[i] = source[i] / divisor */
void divide (const float* source, float divisor, float* destination, int count) noexcept;
/** destination[i] = dividend / source[i] */
void divideInto (float dividend, const float* source, float* destination, int count) noexcept;
/** destination[i] = |source[i]| */
void absolute (const float* source, float* destination, int count) noexcept;
/** destination[i] = ln (source[i]) */
void logarithm (const float* source, float* destination, int count) noexcept;
/** destination[i] = min (a[i], b[i]) */
void minimum (const float* a, const float* b, float* destination, int count) noexcept;
/** destination[i] = low when source[i] < low, high when source[i] > high, else source[i] */
void clamp (const float* source, float low, float high, float* destination, int count) noexcept;
/** destination[i] = level when source[i] < level, else source[i] */
void clampBelow (const float* source, float level, float* destination, int count) noexcept;
/** destination[i] = level when source[i] > level, else source[i] */
void clampAbove (const float* source, float level, float* destination, int count) noexcept;
/** destination[i] = a[i] * b[i], complex */
void multiply (const Complex* a, const Complex* b, Complex* destination, int count) noexcept;

//==============================================================================
// Reductions

float dotProduct (const float* a, const float* b, int count) noexcept;
double dotProduct (const double* a, const double* b, int count) noexcept;
/** destination[j] = dotProduct (source + j, taps, numTaps) for j < count: a direct-form
    FIR over a window of count + numTaps - 1 samples, taps in reverse time order. */
void slidingDotProduct (const float* source, const float* taps, int numTaps, float* destination, int count) noexcept;
/** destinations[r][j] += dotProduct (source + j, taps[r], numTaps) for r < numRows and
    j < count: several direct-form FIRs in double precision over one window (the
    branches of a polyphase interpolator), accumulated into their destinations. The
    filters share every load of the window. Sums may be ordered differently from
    dotProduct's. */
void addSlidingDotProducts (const double* source, const double* const* taps, int numRows, int numTaps,
                            double* const* destinations, int count) noexcept;
/** destination[k] = dotProduct (source + k * sourceStride, taps, numTaps) for k < count:
    one filter at evenly spaced positions (a decimating filter). Several outputs share
    every load of the taps. Sums may be ordered differently from dotProduct's. */
void stridedDotProducts (const double* source, int sourceStride, const double* taps, int numTaps,
                         double* destination, int count) noexcept;
/** The largest value; 0 for an empty vector. */
float maximum (const float* source, int count) noexcept;
/** The smallest value; 0 for an empty vector. */
float minimum (const float* source, int count) noexcept;
/** sqrt (sum of squares), accumulated in double. */
float normL2 (const float* source, int count) noexcept;

//==============================================================================
// Generators and rate changes

/** Keeps every factor-th sample of source, starting at sample phase (0 <= phase < factor).
    Returns the number of samples written to destination. */
int decimate (const float* source, int count, int factor, int phase, float* destination) noexcept;

/** destination[i] = magnitude * cos (2 pi frequency i + phase), frequency in cycles per sample. */
void cosineTone (float magnitude, float frequency, float phase, float* destination, int count) noexcept;

//==============================================================================
// Recurrences

/** One channel of followGain: its input, its output and its state. */
struct GainFollowerLane
{
    /** numSamples magnitudes (full scale 1.0). */
    const float* level = nullptr;
    /** numSamples gains out. */
    float* gain = nullptr;
    float peakEnvelope = 1.0f;
    float averageLevel = 0.1f;
    float gainState = 1.0f;
};

/** Per-sample coefficients of followGain, each in (0, 1]. */
struct GainFollowerCoefficients
{
    float floor = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;
    float average = 0.0f;
    bool autoRelease = false;
};

/** The limiter's pre-compressor for numLanes (1 to 4) channels side by side, one per
    vector lane, sample by sample in single precision with every product and sum
    rounded on its own (the same results on every code path):
        m = level > floor ? min (level, 1e30) : floor   (NaN counts as the floor)
        with autoRelease:
            averageLevel = (1 - average) averageLevel + m average
            ratio = max (peakEnvelope / averageLevel, 1)
            r = min (ratio release, 1) where ratio > 1, else r stays
            peakEnvelope = m > peakEnvelope ? (1 - attack) peakEnvelope + m attack
                                            : (1 - r) peakEnvelope + m r
        target = 1 / max (1, m)
        gainState = gainState > target ? (1 - attack) gainState + target attack
                                       : (1 - r) gainState + target r
        gain[j] = gainState
    r starts at releaseStart in every lane (without autoRelease it stays at release);
    the result is the last lane's r after the last sample. */
float followGain (GainFollowerLane* lanes, int numLanes, int numSamples, const GainFollowerCoefficients& coefficients,
                  float releaseStart) noexcept;

/** followGain over numChannels channels (any count) one after the other, as if r
    were one value carried from each channel's last sample to the next channel's
    first: r starts at releaseStart and the result is its value after the last
    channel. Channels whose first sample sets r run side by side with the one
    before them, which gives the same results. */
float followGainInOrder (GainFollowerLane* channels, int numChannels, int numSamples, const GainFollowerCoefficients& coefficients,
                         float releaseStart) noexcept;

//==============================================================================
// Real FFT

/** Real FFT of one power-of-two size, unscaled in both directions. The spectrum is
    packed complex-conjugate-symmetric: size / 2 + 1 complex bins, bin 0 and bin
    size / 2 with zero imaginary parts.

    A plan is made once per size and process and shared by every transform of that
    size. Creating a transform of a size not planned yet allocates and takes the
    process-wide planner lock; of a planned size (see preparePlans) it neither
    allocates nor locks. Running a transform neither allocates nor locks, except the
    input-keeping inverse. Buffers must start on 64-byte boundaries. */
class RealFft
{
public:
    RealFft() = default;
    /** size: a power of two of at least 2. Throws std::invalid_argument otherwise. */
    explicit RealFft (int size);

    /** Prepares the transform for another size; see the constructor. */
    void initialise (int size);

    /** Plans every power-of-two size up to largestSize for the process, so that
        transforms of those sizes are later made without planning. Set-up thread;
        allocates and takes the planner lock. */
    static void preparePlans (int largestSize);
    /** Forgets the size; the shared plans stay with the process. */
    void release() noexcept;

    int getSize() const noexcept { return size; }
    bool isInitialised() const noexcept { return size > 0; }

    /** input: size real samples; output: size / 2 + 1 bins. */
    void forward (const float* input, Complex* output) const noexcept;
    /** input: size / 2 + 1 bins (left unchanged); output: size real samples, scaled by size.
        Keeping the input costs FFTW a temporary buffer, which it allocates on every
        call: not for the audio thread. */
    void inverse (const Complex* input, float* output) const noexcept;
    /** As inverse, but the input bins are overwritten; neither allocates nor locks. */
    void inverseDestroyingInput (Complex* input, float* output) const noexcept;

private:
    int size = 0;
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
    void* inverseDestroyingPlan = nullptr;
};

} // namespace rimo::kit
