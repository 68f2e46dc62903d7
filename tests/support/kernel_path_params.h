// The faster kernel paths as test parameters: every path the program knows
// besides plain, each a test of its own, named for it. A test finds its
// path's entry in the kernel's table of runnable paths; where there is none
// (this CPU cannot run it, or this build lacks it) it skips, saying why.
#pragma once
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/services/kernel_paths.h"

std::vector<KernelPath> faster_kernel_paths(); // every path but plain
std::string kernel_path_test_name(const testing::TestParamInfo<KernelPath> &info);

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
