// A full disk without touching the machine's own: a small tmpfs mounted in a
// mount namespace of the command's own (unshare -rm, which needs no root
// where user namespaces are allowed), filled up after the files of a folder
// are copied in. The command runs there as its working directory; what the
// disk holds afterwards is copied out for the test to look at.
#pragma once
#include <string>
#include <vector>

#include "run_program.h"

// False where unshare cannot make the namespace (user namespaces off).
bool full_disk_available();

// Runs argv with its working directory the full disk, which starts with the
// files of folder `given` (kept as they are) and room for left_free bytes
// more (a disk that fills as the command writes); afterwards `out` (made
// empty first) holds everything the disk held, the filling taken away.
RunResult run_on_full_disk(const std::vector<std::string> &argv, const std::string &given,
                           const std::string &out, const std::string &stdin_bytes,
                           const std::vector<std::string> &env_extra = {}, size_t left_free = 0);
