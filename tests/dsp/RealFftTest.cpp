/*
 * Checks RealFft on two-channel random signals: the forward transform against a direct DFT sum for
 * bins 0 to size / 2, and the inverse against the input. It also checks that initialise throws
 * std::invalid_argument for the sizes it refuses.
 */
#include "dsp/RealFft.h"

#include "tests/support/RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <stdexcept>

namespace rimo::audio
{
namespace
{
    using test::randomSignal;
} // namespace

TEST (RealFftTest, ForwardMatchesTheDiscreteFourierTransformAndInverseRestoresTheInput)
{
    const double twoPi = 6.283185307179586;
    RealFft fft;

    // The size changes from call to call, so every call re-initialises.
    for (const int size : { 2, 8, 512, 16 })
    {
        const auto input = randomSignal (2, size, static_cast<unsigned> (size));
        // A real input of size samples has size / 2 + 1 distinct bins, DC through Nyquist: 5 bins
        // for size 8.
        ComplexSignal spectrum (2, size / 2 + 1);
        fft.forward (input, spectrum);
        EXPECT_EQ (fft.getSize(), size);

        for (int c = 0; c < 2; ++c)
            for (int k = 0; k <= size / 2; ++k)
            {
                std::complex<double> expected;
                for (int n = 0; n < size; ++n)
                    expected += double (input.getReadPointer (c)[n]) * std::polar (1.0, -twoPi * k * n / size);

                const auto actual = spectrum.getReadPointer (c)[k];
                // The tolerance grows with size because each bin sums size rounded products.
                ASSERT_NEAR (actual.real(), expected.real(), 1e-5 * size) << size << ", bin " << k;
                ASSERT_NEAR (actual.imag(), expected.imag(), 1e-5 * size) << size << ", bin " << k;
            }

        // Releasing first makes inverse take its size from the spectrum alone: 5 bins give 2 * (5
        // - 1) = 8.
        fft.release();
        Signal<float> restored (2, size);
        fft.inverse (spectrum, restored);
        EXPECT_EQ (fft.getSize(), size) << "the bin count sets the size";

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < size; ++n)
                ASSERT_NEAR (restored.getReadPointer (c)[n], float (size) * input.getReadPointer (c)[n], 1e-5f * float (size)) << size << ", sample " << n;
    }
}

TEST (RealFftTest, RefusesSizesThatAreNotPowersOfTwo)
{
    RealFft fft;
    for (const int size : { 0, 1, 12, -8 })
        EXPECT_THROW (fft.initialise (size), std::invalid_argument) << size;
}

} // namespace rimo::audio
