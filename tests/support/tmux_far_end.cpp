#include "tmux_far_end.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "temp_files.h"

namespace {

int fifos = 0;

std::string fifo(const std::string &name)
{
    const std::string path = temp_path(name + std::to_string(++fifos));
    unlink(path.c_str());
    if (mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo " + path + " failed");
    return path;
}

int open_from(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    return fd;
}

// Once the pane's cat reads it: a pipe without a reader cannot be opened
// to write to without waiting.
int open_to(const std::string &path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO || std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the pane never read " + path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

// The pane's terminal raw, so that every byte passes as it comes, both ways.
TmuxFarEnd::TmuxFarEnd(int cols, int rows)
    : to_path_(fifo("far-end-to-")), from_path_(fifo("far-end-from-")), from_(open_from(from_path_)),
      pane_({"sh", "-c", "stty raw -echo; cat \"$1\" & exec cat > \"$2\"", "sh", to_path_, from_path_}, cols, rows),
      to_(open_to(to_path_))
{
}

TmuxFarEnd::~TmuxFarEnd()
{
    close(to_);
    close(from_);
    unlink(to_path_.c_str());
    unlink(from_path_.c_str());
}
