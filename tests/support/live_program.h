// The built quilven running beside the test: standard input a pipe the test
// keeps open (so the program never sees its end and keys can come from
// elsewhere), /dev/null as from a desktop launcher, or closed; output to
// files, a folder of its own as working directory.
#pragma once
#include <string>
#include <vector>

enum class Stdin { PIPE, DEV_NULL, CLOSED };

class LiveProgram {
public:
    // Starts QUILVEN_BINARY with args in folder (which must exist), with
    // env_extra added to this process's environment; throws when it cannot.
    LiveProgram(const std::vector<std::string> &args, const std::vector<std::string> &env_extra,
                const std::string &folder, Stdin input = Stdin::PIPE);
    ~LiveProgram(); // kills the program if it is still running
    LiveProgram(const LiveProgram &) = delete;
    LiveProgram &operator=(const LiveProgram &) = delete;

    void type(const std::string &keys); // bytes into the program's standard input (a pipe)
    void signal(int sig);
    int pid() const { return pid_; } // -1 once it has ended and been waited for
    // The exit status once it has ended, or -1 when it is still running after
    // timeout_s (it is then killed).
    int wait(int timeout_s = 120);
    std::string out() const; // standard output so far
    std::string err() const;

private:
    int pid_ = -1;
    int stdin_ = -1;
    std::string out_path_, err_path_;
};
