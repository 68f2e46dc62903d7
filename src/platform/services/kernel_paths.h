// The instruction-set paths the program's fast kernels are written for, and
// the one this run takes: the best this CPU runs, unless QUILVEN_KERNELS
// names another (an unknown name, or a path this CPU cannot run, gets one
// line on stderr and the best). Each kernel keeps a table of the paths it
// has, plain first; pick_kernel() takes the chosen path's entry, or the
// nearest slower one the table has.
#pragma once
#include <cstddef>
#include <span>

// PATH_AVX2 also uses FMA (every AVX2 processor has it; the check says so).
// PATH_AVX512 uses AVX-512 F, BW and VL, and VBMI's byte permutes: the check
// asks for all four, and for AVX2 and FMA, which its files also use.
// PATH_SIMD128 is WebAssembly's 128-bit SIMD, which the page build is
// compiled for; it never shares a build with the x86 paths.
enum KernelPath { PATH_PLAIN, PATH_SIMD128, PATH_SSE2, PATH_AVX2, PATH_AVX512, KERNEL_PATH_COUNT }; // slowest first

const char *kernel_path_name(KernelPath path); // "plain", "simd128", "sse2", "avx2", "avx512"
bool cpu_runs(KernelPath path);                // this CPU has the instructions the path needs
KernelPath kernel_path();                      // chosen once, at the first call

// The entries of a kernel's table, ordered by path, that this CPU runs.
template <typename Entry, std::size_t N>
std::span<const Entry> runnable_entries(const Entry (&table)[N])
{
    std::size_t n = 0;
    while (n < N && cpu_runs(table[n].path))
        ++n;
    return {table, n};
}

template <typename Entry, std::size_t N>
const Entry &pick_kernel(const Entry (&table)[N])
{
    const std::span<const Entry> runnable = runnable_entries(table);
    std::size_t i = runnable.size() - 1;
    while (i > 0 && runnable[i].path > kernel_path())
        --i;
    return runnable[i];
}
