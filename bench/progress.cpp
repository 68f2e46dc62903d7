#include "progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace {

std::string minutes_seconds(std::chrono::steady_clock::duration elapsed)
{
    const long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

} // namespace

Progress::Progress(std::size_t steps) : steps_(steps), terminal_(isatty(STDERR_FILENO)) {}

void Progress::step(const std::string &what)
{
    ++begun_;
    show(std::to_string(begun_) + " of " + std::to_string(steps_) + ", " +
         minutes_seconds(std::chrono::steady_clock::now() - start_) + ": " + what);
}

void Progress::finish()
{
    show(std::to_string(begun_) + " steps in " + minutes_seconds(std::chrono::steady_clock::now() - start_));
    if (terminal_)
        std::fputc('\n', stderr);
}

// On a terminal the line goes back to its start, is cut to the terminal's
// width (a wrapped line would not go back whole), and clears what the last
// text left beyond this one.
void Progress::show(const std::string &text)
{
    std::string line = "quilven-bench: " + text;
    if (!terminal_) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 && line.size() >= size.ws_col)
        line.resize(size.ws_col - 1u);
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
}
