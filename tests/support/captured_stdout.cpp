#include "captured_stdout.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace {

void flush_stdout()
{
    std::cout.flush();
    std::fflush(stdout);
}

} // namespace

std::string captured_stdout(const std::function<void()> &run)
{
    // A file, not a pipe: a long print cannot fill it and block the writer.
    // A named one, read back by its name: the page build's C library gives a
    // duplicated descriptor a stream of its own, opened anew by its path,
    // which an unnamed tmpfile() has not, and with its own offset.
    std::string name = (std::filesystem::temp_directory_path() / "quilven-stdout-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        throw std::runtime_error("cannot make a scratch file for standard output");
    flush_stdout();
    const int saved = dup(STDOUT_FILENO);
    if (saved < 0 || dup2(fd, STDOUT_FILENO) < 0) {
        if (saved >= 0)
            close(saved);
        close(fd);
        unlink(name.c_str());
        throw std::runtime_error("cannot redirect standard output");
    }
    close(fd);
    const auto restore = [&] {
        flush_stdout();
        dup2(saved, STDOUT_FILENO);
        close(saved);
    };
    try {
        run();
    } catch (...) {
        restore();
        unlink(name.c_str());
        throw;
    }
    restore();

    std::ifstream in(name, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    unlink(name.c_str());
    return text;
}
