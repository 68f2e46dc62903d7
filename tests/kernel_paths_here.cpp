// Prints the kernel paths this CPU runs, one a line, slowest first: what
// .ci/run runs the picture suites on. With --compared, one line for a
// summary instead: the faster paths of this build that the path suites
// compared with plain here, and those they skipped, which this CPU cannot
// run (an "all passed" on a machine without AVX-512 says nothing of it).
#include <cstdio>
#include <string>

#include "kernel_path_params.h"
#include "platform/services/kernel_paths.h"

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "--compared") {
        std::string skipped;
        for (const KernelPath path : faster_kernel_paths())
            if (!cpu_runs(path))
                skipped += (skipped.empty() ? "" : ", ") + std::string(kernel_path_name(path));
        std::printf("kernel paths %s%s\n", compared_paths().c_str(),
                    skipped.empty() ? ""
                                    : ("; not compared, as this CPU cannot run them: " + skipped).c_str());
        return 0;
    }
    for (int path = PATH_PLAIN; path < KERNEL_PATH_COUNT; ++path)
        if (cpu_runs(static_cast<KernelPath>(path)))
            std::printf("%s\n", kernel_path_name(static_cast<KernelPath>(path)));
    return 0;
}
