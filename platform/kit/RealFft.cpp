#include "platform/kit/Kit.h"

#include <fftw3.h>

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace rimo::kit
{
namespace
{
    struct PlanPair
    {
        fftwf_plan forward = nullptr;
        fftwf_plan inverse = nullptr;
        fftwf_plan inverseDestroying = nullptr;
    };

    // FFTW's planner is not thread-safe and hosts create instances on several
    // threads, so every plan is made here under one lock and kept for the life of
    // the process. A size planned once is found again without the lock, so a
    // transform made on the audio thread for a size planned ahead neither locks
    // nor allocates. Plans are made for aligned scratch arrays and run with FFTW's
    // new-array interface on the caller's (equally aligned) buffers.
    class PlanCache
    {
    public:
        // Never destroyed: transforms owned by other static objects may still run
        // while the process exits.
        static PlanCache& instance()
        {
            static auto* cache = new PlanCache();
            return *cache;
        }

        // size: a power of two of at least 2.
        const PlanPair& get (int size)
        {
            auto& slot = slots[static_cast<std::size_t> (__builtin_ctz (static_cast<unsigned> (size)))];

            if (const auto* plans = slot.load (std::memory_order_acquire))
                return *plans;

            const std::lock_guard<std::mutex> lock (mutex);

            if (const auto* plans = slot.load (std::memory_order_relaxed))
                return *plans;

            const auto* plans = new PlanPair (makePlans (size));
            slot.store (plans, std::memory_order_release);
            return *plans;
        }

    private:
        static PlanPair makePlans (int size)
        {
            auto* real = static_cast<float*> (fftwf_malloc (sizeof (float) * static_cast<std::size_t> (size)));
            auto* spectrum = static_cast<fftwf_complex*> (fftwf_malloc (sizeof (fftwf_complex) * static_cast<std::size_t> (size / 2 + 1)));

            // Estimated rather than measured plans: the same plan, and so the same
            // rounding, on every run, and no measuring when an instance is made.
            PlanPair pair;
            pair.forward = fftwf_plan_dft_r2c_1d (size, real, spectrum, FFTW_ESTIMATE);
            pair.inverse = fftwf_plan_dft_c2r_1d (size, spectrum, real, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
            pair.inverseDestroying = fftwf_plan_dft_c2r_1d (size, spectrum, real, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);

            fftwf_free (spectrum);
            fftwf_free (real);

            if (pair.forward == nullptr || pair.inverse == nullptr || pair.inverseDestroying == nullptr)
                throw std::runtime_error ("RealFft: no plan for this size");

            return pair;
        }

        std::mutex mutex;
        std::array<std::atomic<const PlanPair*>, 32> slots {};
    };

    bool isPowerOfTwo (int size) { return size >= 2 && (size & (size - 1)) == 0; }
} // namespace

RealFft::RealFft (int newSize)
{
    initialise (newSize);
}

void RealFft::initialise (int newSize)
{
    if (! isPowerOfTwo (newSize))
        throw std::invalid_argument ("RealFft: the size must be a power of two");

    const auto& plans = PlanCache::instance().get (newSize);
    forwardPlan = plans.forward;
    inversePlan = plans.inverse;
    inverseDestroyingPlan = plans.inverseDestroying;
    size = newSize;
}

void RealFft::preparePlans (int largestSize)
{
    for (int size = 2; size > 0 && size <= largestSize; size *= 2)
        PlanCache::instance().get (size);
}

void RealFft::release() noexcept
{
    forwardPlan = nullptr;
    inversePlan = nullptr;
    inverseDestroyingPlan = nullptr;
    size = 0;
}

void RealFft::forward (const float* input, Complex* output) const noexcept
{
    fftwf_execute_dft_r2c (static_cast<fftwf_plan> (forwardPlan),
                           const_cast<float*> (input), // FFTW's r2c does not write its input
                           reinterpret_cast<fftwf_complex*> (output));
}

void RealFft::inverse (const Complex* input, float* output) const noexcept
{
    fftwf_execute_dft_c2r (static_cast<fftwf_plan> (inversePlan),
                           reinterpret_cast<fftwf_complex*> (const_cast<Complex*> (input)), // planned to preserve it
                           output);
}

void RealFft::inverseDestroyingInput (Complex* input, float* output) const noexcept
{
    fftwf_execute_dft_c2r (static_cast<fftwf_plan> (inverseDestroyingPlan), reinterpret_cast<fftwf_complex*> (input), output);
}

} // namespace rimo::kit
