#include "kernel_path_params.h"

std::vector<KernelPath> faster_kernel_paths()
{
    std::vector<KernelPath> paths;
    for (int path = PATH_PLAIN + 1; path < KERNEL_PATH_COUNT; ++path)
        paths.push_back(static_cast<KernelPath>(path));
    return paths;
}

std::string kernel_path_test_name(const testing::TestParamInfo<KernelPath> &info)
{
    return kernel_path_name(info.param);
}

// The page build (WebAssembly) and the native one (x86-64) each have only
// their own paths; within a build, the CPU decides.
std::string missing_path(KernelPath path)
{
    const std::string name = kernel_path_name(path);
#if defined(__wasm__)
    if (path != PATH_SIMD128)
        return name + " is an x86 path: it runs in the native build, not in the page's";
#else
    if (path == PATH_SIMD128)
        return "simd128 is the page's path: it runs in the page build, under node (the PageKernels tests)";
#endif
    return cpu_runs(path) ? "this build has no " + name + " path" : "this CPU cannot run the " + name + " path";
}
