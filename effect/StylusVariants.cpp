/*
 * Chooses which instruction-set variant's table of stylus steps the effect calls, and lets tests
 * switch it. At load, `chosenAtLoad` keeps the last variant in `kVariants` that this processor
 * runs, then lets QUELLOMAT_STYLUS override that if it names a runnable one. The choice lives in
 * one atomic that `use` replaces and `kernels` maps to its table.
 */
#include "effect/StylusVariants.h"

#include "effect/StylusKernelSets.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace stylus {
namespace {

const Kernels& kernelsOf(Variant variant) noexcept {
    switch (variant) {
    case Variant::Sse41:
        return kSse41Kernels;
    case Variant::Avx512:
        return kAvx512Kernels;
    case Variant::Sse2:
        break;
    }
    return kSse2Kernels;
}

// The fastest variant this processor runs, or the one the environment names if it runs that.
Variant chosenAtLoad() noexcept {
    Variant chosen = Variant::Sse2;
    // `kVariants` runs Sse2, Sse41, Avx512, so the last variant that runs wins.
    for (const Variant variant : kVariants) {
        if (runs(variant)) {
            chosen = variant;
        }
    }
    // An unknown name, or one this processor cannot run, leaves the choice as it was.
    if (const char* wanted = std::getenv("QUELLOMAT_STYLUS")) {
        for (const Variant variant : kVariants) {
            if (std::strcmp(wanted, nameOf(variant)) == 0 && runs(variant)) {
                chosen = variant;
            }
        }
    }
    return chosen;
}

// Relaxed loads and stores make a switch visible to other threads, without ordering it against
// other data.
std::atomic<Variant> current{chosenAtLoad()};

} // namespace

const char* nameOf(Variant variant) noexcept {
    switch (variant) {
    case Variant::Sse41:
        return "sse4.1";
    case Variant::Avx512:
        return "avx512";
    case Variant::Sse2:
        break;
    }
    return "sse2";
}

bool runs(Variant variant) noexcept {
    // The checks include the operating system's support for the registers' state.
    __builtin_cpu_init();
    switch (variant) {
    case Variant::Sse41:
        return __builtin_cpu_supports("sse4.1");
    case Variant::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl");
    case Variant::Sse2:
        break;
    }
    // Sse2 is part of every x86-64 processor, so it always runs.
    return true;
}

Variant active() noexcept {
    return current.load(std::memory_order_relaxed);
}

bool use(Variant variant) noexcept {
    if (!runs(variant)) {
        return false;
    }
    current.store(variant, std::memory_order_relaxed);
    return true;
}

const Kernels& kernels() noexcept {
    return kernelsOf(active());
}

} // namespace stylus
