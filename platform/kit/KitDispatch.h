#pragma once

// Hot loops are compiled three times, for AVX-512, for AVX2 with FMA and for the
// baseline, and the dynamic loader picks one when the module is loaded (GNU
// indirect functions). The AVX-512 clone has twice the vector registers, so the
// polyphase rows keep every sum in a register.
// Sanitizer builds keep only the baseline: the indirect-function resolvers run
// before the sanitizer runtime is ready. The clone is named by ISA level, which
// the resolver tests by CPU features ("arch=haswell" would test the CPU model and
// leave every other AVX2 processor on the baseline).
#if defined(__x86_64__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__) && ! defined(BRINK_KIT_NO_DISPATCH)
#define BRINK_DISPATCHED __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define BRINK_DISPATCHED
#endif
