/*
 * Works out which kernel paths the build has and which of them this CPU runs, and words the
 * reasons for skipped tests. paths_this_cpu_runs and expected_path_choice go by the flags in
 * /proc/cpuinfo, as a second opinion on the program; compared_paths and missing_path ask the
 * program's own cpu_runs.
 */
#include "kernel_path_params.h"

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#if defined(__x86_64__)
namespace {

// The CPU's feature flags as the kernel lists them, on the first "flags" line.
std::set<std::string> cpu_flags()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::set<std::string> flags;
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("flags", 0) == 0) {
            std::istringstream words(line.substr(line.find(':') + 1));
            for (std::string flag; words >> flag;)
                flags.insert(flag);
            // The list is repeated for each processor; the first stands for all.
            break;
        }
    return flags;
}

} // namespace
#endif

std::vector<KernelPath> faster_kernel_paths()
{
#if defined(__wasm_simd128__)
    return {PATH_SIMD128};
#elif defined(__x86_64__)
    return {PATH_SSE2, PATH_AVX2, PATH_AVX512};
#else
    return {};
#endif
}

// GoogleTest puts this into the test's name, so path names must be distinct and free of spaces and
// dashes.
std::string kernel_path_test_name(const testing::TestParamInfo<KernelPath> &info)
{
    return kernel_path_name(info.param);
}

std::vector<std::string> paths_this_cpu_runs()
{
    std::vector<std::string> paths = {"plain"};
#if defined(__wasm_simd128__)
    paths.push_back("simd128"); // a browser or node without it does not load the module
#elif defined(__x86_64__)
    const std::set<std::string> flags = cpu_flags();
    const auto has = [&](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (!flags.count(name))
                return false;
        return true;
    };
    // Part of every x86-64 CPU, so no flag is looked up. The paths are added from slowest to
    // fastest, and expected_path_choice relies on that order.
    paths.push_back("sse2");
    if (has({"avx2", "fma"}))
        paths.push_back("avx2");
    // All six flags are needed; a CPU with avx512f but no avx512vbmi stops at avx2.
    if (has({"avx2", "fma", "avx512f", "avx512bw", "avx512vl", "avx512vbmi"}))
        paths.push_back("avx512");
#endif
    return paths;
}

std::string expected_path_choice()
{
    const std::vector<std::string> paths = paths_this_cpu_runs();
    const char *wanted = std::getenv("QUILVEN_KERNELS");
    for (const std::string &path : paths)
        if (wanted && path == wanted)
            return path;
    // Reached when the variable is unset or names a path not in the list: avx512 asked of a CPU
    // that ends at avx2 gives avx2. The list is never empty, as plain is always there.
    return paths.back();
}

std::string compared_paths()
{
    std::string list;
    for (const KernelPath path : faster_kernel_paths())
        if (cpu_runs(path))
            list += (list.empty() ? "" : ", ") + std::string(kernel_path_name(path));
    return list.empty() ? "no faster path compared here" : "compared with plain here: " + list;
}

std::string missing_path(KernelPath path)
{
    // If the CPU could run the path, its entry can only be missing because the build lacks it.
    return (cpu_runs(path) ? std::string("this build has no ") + kernel_path_name(path) + " path"
                           : std::string("this CPU cannot run the ") + kernel_path_name(path) + " path") +
           " (" + compared_paths() + ")";
}
