// Runs a program the way the tests need it: given arguments, environment
// additions and standard input, with standard output and standard error
// captured and a time limit after which it is killed.
#pragma once
#include <string>
#include <vector>

struct RunResult {
    int status = 0;         // the exit code, or minus the signal that ended it
    bool timed_out = false; // killed at the time limit (status is then -SIGKILL)
    std::string out, err;
};

// argv[0] is looked up on PATH. Standard input is a file holding stdin_bytes,
// so the program sees its end after the last byte. env_extra entries
// "NAME=value" are added to this process's environment, replacing a variable
// of that name; an entry "NAME" without '=' removes it. The program gets a
// process group of its own, and the whole group is killed at the time limit.
// Throws std::runtime_error when the program cannot be started.
RunResult run_command(const std::vector<std::string> &argv, const std::string &stdin_bytes,
                      const std::vector<std::string> &env_extra = {}, int timeout_s = 60);

// run_command on the built quilven binary with args after its path. The
// program runs headless (QUILVEN_VIDEO=none) unless env_extra says otherwise.
RunResult run_program(const std::vector<std::string> &args, const std::string &stdin_bytes,
                      const std::vector<std::string> &env_extra = {}, int timeout_s = 60);
