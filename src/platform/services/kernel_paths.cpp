/*
 * Decides which instruction-set path this process uses and reports which ones the CPU supports.
 * The first kernel_path() call weighs the environment's request against cpu_runs() and keeps the
 * answer for the rest of the run. A request that cannot be met costs one line on stderr, never a
 * failure.
 */
#include "platform/services/kernel_paths.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/settings.h"
#include "platform/services/visible_text.h"

namespace {

// Indexed by KernelPath, so the order must match the enum; these are also the spellings
// QUILVEN_KERNELS is compared with, case included.
constexpr const char *NAMES[KERNEL_PATH_COUNT] = {"plain", "simd128", "sse2", "avx2", "avx512"};

KernelPath best_path()
{
    // Tries the fastest path first and stops at plain, which needs no check, so a result is
    // certain.
    int path = KERNEL_PATH_COUNT - 1;
    while (path > PATH_PLAIN && !cpu_runs(static_cast<KernelPath>(path)))
        --path;
    return static_cast<KernelPath>(path);
}

KernelPath choose_path()
{
    const KernelPath best = best_path();
    const std::string setting = env_value(Env::KERNELS);
    const char *wanted = setting.c_str();
    if (!*wanted)
        return best;
    for (int path = PATH_PLAIN; path < KERNEL_PATH_COUNT; ++path) {
        if (std::strcmp(wanted, NAMES[path]) != 0)
            continue;
        if (cpu_runs(static_cast<KernelPath>(path)))
            return static_cast<KernelPath>(path);
        // wanted equals one of NAMES here, so it can be printed as it is; the unknown value below
        // goes through visible_value() first.
        std::fprintf(stderr, "quilven: QUILVEN_KERNELS=%s: this CPU cannot run it; using %s\n", wanted,
                     NAMES[best]);
        return best;
    }
    std::fprintf(stderr, "quilven: QUILVEN_KERNELS=%s is not known (%s); using %s\n",
                 visible_value(setting).c_str(), env_variable(Env::KERNELS).values, NAMES[best]);
    return best;
}

} // namespace

const char *kernel_path_name(KernelPath path) { return NAMES[path]; }

bool cpu_runs(KernelPath path)
{
    switch (path) {
    case PATH_PLAIN: return true;
#if defined(__wasm_simd128__)
    case PATH_SIMD128: return true; // a browser without it does not load the page
#endif
#if defined(__x86_64__)
    case PATH_SSE2: return true; // every x86-64 has it
    case PATH_AVX2:
        __builtin_cpu_init(); // in case this first runs from a static constructor
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case PATH_AVX512:
        __builtin_cpu_init();
        return cpu_runs(PATH_AVX2) && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
#endif
    // Paths this build was not compiled for land here, so the search in best_path() steps over
    // them.
    default: return false;
    }
}

KernelPath kernel_path()
{
    // A function-local static: choose_path() runs once even with several threads calling, so its
    // message appears at most once.
    static const KernelPath chosen = choose_path();
    return chosen;
}
