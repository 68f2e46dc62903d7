#include "platform/host/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/scanout.h"

namespace {

// Every byte to descriptor 1, however the descriptor takes them: in parts,
// interrupted, or non-blocking and full for a moment.
void write_all(const char *bytes, size_t n)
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
            return; // a closed or failing descriptor: the bytes are lost to it, as before
        }
    }
}

ssize_t console_write(void *screen, const char *bytes, size_t n)
{
    static_cast<Scanout *>(screen)->write_text(bytes, n);
    write_all(bytes, n);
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
