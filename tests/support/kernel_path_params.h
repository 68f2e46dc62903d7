// The faster kernel paths as test parameters: every path this build has code
// for besides plain (the page's simd128, or x86-64's sse2, avx2 and avx512),
// each a test of its own, named for it. A test finds its path's entry in the
// kernel's table of runnable paths; where there is none (this CPU cannot run
// it) it skips, saying why and which paths were compared here.
#pragma once
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/services/kernel_paths.h"

std::vector<KernelPath> faster_kernel_paths(); // every path of this build but plain
std::string kernel_path_test_name(const testing::TestParamInfo<KernelPath> &info);

// The paths of this build that this CPU runs, by name, plain first, as the
// CPU's feature flags in /proc/cpuinfo have them (not the program's own
// check): what every kernel's table must hold.
std::vector<std::string> paths_this_cpu_runs();
// The one a run takes: the path QUILVEN_KERNELS names where it is among
// those, else the fastest.
std::string expected_path_choice();
// "compared with plain here: sse2, avx2", or "no faster path compared here".
std::string compared_paths();

template <typename Entry>
std::vector<std::string> table_paths(std::span<const Entry> entries)
{
    std::vector<std::string> names;
    for (const Entry &entry : entries)
        names.push_back(kernel_path_name(entry.path));
    return names;
}

// The entry of `path` among a kernel's runnable entries, or null with the
// reason it is missing in `why`.
std::string missing_path(KernelPath path);
template <typename Entry>
const Entry *path_entry(std::span<const Entry> entries, KernelPath path, std::string &why)
{
    for (const Entry &entry : entries)
        if (entry.path == path)
            return &entry;
    why = missing_path(path);
    return nullptr;
}
