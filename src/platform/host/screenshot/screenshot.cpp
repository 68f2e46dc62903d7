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
        if (is_picture(there)) {
            report_screenshot_failure(std::string("cannot write screenshot ") + path +
                                      ": it is the picture quilven is showing");
            return false;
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
        report_screenshot_failure(std::string("cannot write screenshot ") + path + ": " +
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
