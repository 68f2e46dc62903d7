/*
 * Lists the enum's paths above PATH_PLAIN and words their test names and skip reasons.
 */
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

std::string missing_path(KernelPath path)
{
    // A path this CPU can run but the table lacks must be missing from the build.
    return cpu_runs(path) ? std::string("this build has no ") + kernel_path_name(path) + " path"
                          : std::string("this CPU cannot run the ") + kernel_path_name(path) + " path";
}
