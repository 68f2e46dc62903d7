// Prints the kernel paths this CPU runs, one a line, slowest first: what
// .ci/run runs the picture suites on.
#include <cstdio>

#include "platform/services/kernel_paths.h"

int main()
{
    for (int path = PATH_PLAIN; path < KERNEL_PATH_COUNT; ++path)
        if (cpu_runs(static_cast<KernelPath>(path)))
            std::printf("%s\n", kernel_path_name(static_cast<KernelPath>(path)));
    return 0;
}
