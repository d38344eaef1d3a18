#pragma once

#include "framework/signals/Signal.h"

namespace rimo::audio
{

/** Real FFT over signals: every channel transformed on its own, spectra packed
    complex-conjugate-symmetric (size / 2 + 1 bins), unscaled in both directions.
    Sizes are powers of two of at least 2.

    Setting a size takes the kit's planner lock the first time a size is used in
    the process (and may allocate then); transforming neither locks nor allocates.
    Not synchronised: one thread at a time. */
class RealFft
{
public:
    /** Prepares transforms of size real samples; throws std::invalid_argument for
        a size that is not a power of two of at least 2. */
    void initialise (int size);

    /** Forgets the size; the next transform sets it again. No allocation. */
    void release() noexcept;

    int getSize() const noexcept { return fft.getSize(); }

    /** input: channels x size real samples (a new size re-initialises); output:
        sized by the caller to at least input's channels x (size / 2 + 1) bins. */
    void forward (const Signal<float>& input, ComplexSignal& output);

    /** input: channels x m bins (a new m re-initialises for size 2m - 2), used as
        scratch: its bins are overwritten. output: sized by the caller to at least
        input's channels x size samples, which come out multiplied by size. */
    void inverse (ComplexSignal& input, Signal<float>& output);

private:
    kit::RealFft fft;
};

} // namespace rimo::audio
