/*
 * Points descriptor 1 at a temporary file while the callback runs, restores it on both return and
 * exception, then reads the file back.
 */
#include "captured_stdout.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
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
    FILE *file = std::tmpfile();
    if (!file)
        throw std::runtime_error("cannot make a scratch file for standard output");
    flush_stdout();
    const int saved = dup(STDOUT_FILENO);
    if (saved < 0 || dup2(fileno(file), STDOUT_FILENO) < 0) {
        if (saved >= 0)
            close(saved);
        std::fclose(file);
        throw std::runtime_error("cannot redirect standard output");
    }
    const auto restore = [&] {
        // Text still buffered must reach the scratch file before descriptor 1 changes back, or it
        // would come out on the real output.
        flush_stdout();
        dup2(saved, STDOUT_FILENO);
        close(saved);
    };
    try {
        run();
    } catch (...) {
        restore();
        std::fclose(file);
        throw;
    }
    restore();

    std::string text;
    // dup2 shares the file offset, so run's output has left it at the end.
    std::rewind(file);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, n);
    std::fclose(file);
    return text;
}
