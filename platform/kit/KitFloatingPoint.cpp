/*
 * Sets or clears the SSE control register's flush-to-zero and denormals-are-zero bits for the
 * calling thread; on other processors the mask is zero, so writes change nothing and the query
 * reports false. The scoped class saves the whole register before setting the bits and writes it
 * back on destruction.
 */
#include "platform/kit/Kit.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace rimo::kit
{
namespace
{
#if defined(__x86_64__) || defined(__i386__)
    constexpr unsigned int flushToZeroBit = 0x8000;
    constexpr unsigned int denormalsAreZeroBit = 0x0040;
    constexpr unsigned int flushBits = flushToZeroBit | denormalsAreZeroBit;

    unsigned int readControl() { return _mm_getcsr(); }
    void writeControl (unsigned int state) { _mm_setcsr (state); }
#else
    constexpr unsigned int flushBits = 0;
    unsigned int readControl() { return 0; }
    void writeControl (unsigned int) {}
#endif
} // namespace

void setDenormalsFlushed (bool shouldFlush)
{
    const auto state = readControl();
    writeControl (shouldFlush ? (state | flushBits) : (state & ~flushBits));
}

bool areDenormalsFlushed()
{
    // Requires both bits, so a thread with only one of them set reports false.
    return flushBits != 0 && (readControl() & flushBits) == flushBits;
}

ScopedDenormalsFlushed::ScopedDenormalsFlushed()
    : savedState (readControl())
{
    writeControl (savedState | flushBits);
}

ScopedDenormalsFlushed::~ScopedDenormalsFlushed()
{
    // Writes back the whole saved register, so any other control changes made inside the scope are
    // undone too.
    writeControl (savedState);
}

} // namespace rimo::kit
