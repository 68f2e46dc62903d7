#include "platform/host/screenshot/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/host/screenshot/indexed_png.h"
#include "platform/host/process_edges.h"
#include "platform/machine/vga.h"
#include "platform/host/visible_text.h"

namespace {

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
};
std::optional<FileId> picture;

// The screen as a PNG into fd: 0, or why not.
int write_png(int fd, const uint8_t *frame, const vga::Dac &dac)
{
    const std::vector<uint8_t> png = screenshot_png(frame, dac);
    const uint8_t *data = png.data();
    size_t size = png.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// A name of this process's own: one left by a process that died is passed over.
int create_draft(const std::string &folder, std::string &draft)
{
    static std::atomic<unsigned> serial{0};
    for (;;) {
        draft = folder + "/.quilven-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".png";
        const int fd = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

// The file a path names, through any symbolic links; the path itself when
// nothing is there yet.
std::string resolved(const char *path)
{
    char *real = realpath(path, nullptr);
    if (!real)
        return path;
    std::string target = real;
    std::free(real);
    return target;
}

bool is_picture(const struct stat &file)
{
    return picture && file.st_dev == picture->dev && file.st_ino == picture->ino;
}

// Where a path names something there that is no regular file: a FIFO or a
// character device (a pipe behind /dev/stdout, /dev/null) takes the PNG
// straight in; anything else is refused, and so is a terminal (the PNG would
// land on the screen) and a FIFO that nothing reads from (the end of the run
// would wait for a reader). Empty, or why not.
std::string write_in_place(const char *path, const struct stat &there, const uint8_t *frame,
                           const vga::Dac &dac)
{
    if (S_ISDIR(there.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISFIFO(there.st_mode) && !S_ISCHR(there.st_mode))
        return "it is no regular file, FIFO or character device";
    const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENXIO && S_ISFIFO(there.st_mode) ? "nothing reads from it" : std::strerror(errno);
    std::string why;
    if (isatty(fd))
        why = "it is a terminal";
    else if (fcntl(fd, F_SETFL, 0) != 0) // from here, writing waits for the reader
        why = std::strerror(errno);
    else if (const int error = write_png(fd, frame, dac))
        why = std::strerror(error);
    if (::close(fd) != 0 && why.empty())
        why = std::strerror(errno);
    return why;
}

} // namespace

std::vector<uint8_t> screenshot_png(const uint8_t *frame, const vga::Dac &dac)
{
    uint8_t colours[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            colours[i][c] = vga::widen(dac.rgb[i][c]);
    return indexed_png(frame, vga::FRAME_WIDTH, vga::FRAME_HEIGHT, colours);
}

int write_draft(const std::string &folder, std::optional<mode_t> mode, const uint8_t *frame,
                const vga::Dac &dac, std::string &draft)
{
    const int fd = create_draft(folder, draft);
    if (fd < 0)
        return errno;
    int error = 0;
    {
        FileSizeLimitAsError limit;
        if (mode && fchmod(fd, *mode) != 0)
            error = errno;
        if (error == 0)
            error = write_png(fd, frame, dac);
        if (error == 0 && fsync(fd) != 0)
            error = errno;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        unlink(draft.c_str());
    return error;
}

void report_screenshot_failure(const std::string &message)
{
    std::fprintf(stderr, "quilven: %s\n", message.c_str());
    fail_at_normal_end();
}

bool save_screenshot(const char *path, const uint8_t *frame, const vga::Dac &dac)
{
    const std::string target = resolved(path);
    std::optional<mode_t> mode;
    int error = 0;
    if (struct stat there; stat(target.c_str(), &there) == 0) {
        if (is_picture(there) || !S_ISREG(there.st_mode)) {
            const std::string why = is_picture(there) ? "it is the picture quilven is showing"
                                                      : write_in_place(target.c_str(), there, frame, dac);
            if (!why.empty())
                report_screenshot_failure("cannot write screenshot " + visible(path) + ": " + why);
            return why.empty();
        }
        mode = there.st_mode & 07777;
        if (access(target.c_str(), W_OK) != 0) // as writing it in place would ask
            error = errno;
    }
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::string draft;
    if (error == 0)
        error = write_draft(folder.empty() ? "." : folder.string(), mode, frame, dac, draft);
    if (error == 0 && rename(draft.c_str(), target.c_str()) != 0) {
        error = errno;
        unlink(draft.c_str());
    }
    if (error != 0) {
        report_screenshot_failure("cannot write screenshot " + visible(path) + ": " +
                                  std::strerror(error));
        return false;
    }
    return true;
}

void keep_from_screenshots(int fd)
{
    if (struct stat st; fstat(fd, &st) == 0)
        picture = FileId{st.st_dev, st.st_ino};
}
