#include "platform/host/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host/scanout.h"

namespace {

// What standard output could not take. It outlives the console, for the
// process's end, which comes after every destructor: never destroyed.
struct Lost {
    int error = 0;          // the first error a write met
    std::string line;       // the console's last line, as printed
    bool line_lost = false; // some of it did not get out
};

Lost &lost()
{
    static Lost &kept = *new Lost;
    return kept;
}

// Every byte to descriptor 1, however the descriptor takes them: in parts,
// interrupted, or non-blocking and full for a moment. A write that fails (a
// full disk, an I/O error) loses the rest of them; its error is kept.
bool write_all(const char *bytes, size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(STDOUT_FILENO, bytes, n);
        if (done > 0) {
            bytes += done;
            n -= static_cast<size_t>(done);
        } else if (done < 0 && errno == EAGAIN) {
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else if (done < 0 && errno != EINTR) {
            if (lost().error == 0)
                lost().error = errno;
            return false;
        }
    }
    return true;
}

void keep_last_line(const char *bytes, size_t n, bool written)
{
    Lost &l = lost();
    for (size_t i = 0; i < n; ++i) {
        if (!l.line.empty() && l.line.back() == '\n') {
            l.line.clear();
            l.line_lost = false;
        }
        l.line += bytes[i];
    }
    l.line_lost = l.line_lost || !written;
}

ssize_t console_write(void *screen, const char *bytes, size_t n)
{
    static_cast<Scanout *>(screen)->write_text(bytes, n);
    keep_last_line(bytes, n, write_all(bytes, n));
    // All taken: a shorter count would have the C runtime hand the same bytes
    // over again, and the text screen would show them twice.
    return static_cast<ssize_t>(n);
}

} // namespace

Console::Console(Scanout &screen) : original_(stdout)
{
    // Console output shows as it is printed, progress dots included.
    std::setvbuf(original_, nullptr, _IONBF, 0);
    cookie_io_functions_t io{};
    io.write = console_write;
    stream_ = fopencookie(&screen, "w", io);
    if (!stream_)
        return; // out of memory at power-on: the console stays standard output alone
    std::setvbuf(stream_, nullptr, _IONBF, 0);
    stdout = stream_;
}

Console::~Console()
{
    if (!stream_)
        return;
    stdout = original_;
    std::fclose(stream_);
}

bool report_lost_output(bool failure_end)
{
    const Lost &l = lost();
    int error = l.error;
    // The process's own stream holds what was printed with the PC off
    // (--help, --version) and not yet written.
    const bool flushed = std::fflush(stdout) == 0;
    if (error == 0 && !flushed)
        error = errno;
    if (error == 0 && !std::ferror(stdout))
        return false;
    if (failure_end && l.line_lost)
        std::fprintf(stderr, "%s%s", l.line.c_str(), l.line.back() == '\n' ? "" : "\n");
    // An error met by an earlier write of the process's stream is not kept
    // by the C runtime: only that there was one.
    std::fprintf(stderr, "quilven: standard output: %s\n", error != 0 ? std::strerror(error) : "write error");
    return true;
}
