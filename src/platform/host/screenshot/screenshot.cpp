#include "platform/host/screenshot/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/screenshot/indexed_png.h"
#include "platform/host/screenshot/write_target.h"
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

// A name of this process's own in folder: one left by a process that died
// is passed over.
int create_draft(int folder, std::string &draft)
{
    static std::atomic<unsigned> serial{0};
    for (;;) {
        draft = ".quilven-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".png";
        const int fd = ::openat(folder, draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

// 0, or why not. Where the filesystem cannot rename without replacing (NFS),
// and in the page's C library, which has no renameat2, a new link does the
// same: it fails where the name is taken.
int rename_without_replacing(int folder, const char *from, const char *to)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
#endif
    if (linkat(folder, from, folder, to, 0) != 0)
        return errno;
    unlinkat(folder, from, 0);
    return 0;
}

bool is_picture(const struct stat &file)
{
    return picture && file.st_dev == picture->dev && file.st_ino == picture->ino;
}

// Where the target is no regular file: a FIFO or a character device (a pipe
// behind /dev/stdout, /dev/null) takes the PNG straight in; anything else is
// refused, and so is a terminal (the PNG would land on the screen) and a
// FIFO that nothing reads from (the end of the run would wait for a reader).
// Empty, or why not.
std::string write_in_place(const WriteTarget &target, const uint8_t *frame, const vga::Dac &dac)
{
    const struct stat &there = *target.there;
    if (S_ISDIR(there.st_mode))
        return std::strerror(EISDIR);
    if (S_ISREG(there.st_mode)) // reached only through a link that names no path
        return "it leads to a file that has no name in a folder";
    if (!S_ISFIFO(there.st_mode) && !S_ISCHR(there.st_mode))
        return "it is no regular file, FIFO or character device";
    // Through the link that names no path, the kernel's jump; otherwise the
    // name itself, never a link put there since.
    const int fd = ::openat(target.folder.get(), target.name.c_str(),
                            O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (target.jump ? 0 : O_NOFOLLOW));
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

// Where the target is a regular file, or nothing yet: the draft takes its
// name, with the old file's mode. Empty, or why not.
std::string replace_file(const WriteTarget &target, const uint8_t *frame, const vga::Dac &dac)
{
    std::optional<mode_t> mode;
    if (target.there) {
        mode = target.there->st_mode & 07777;
        if (faccessat(target.folder.get(), target.name.c_str(), W_OK, 0) != 0) // as writing it in place would ask
            return std::strerror(errno);
    }
    ScreenshotDraft draft(target.folder.get(), mode, frame, dac);
    int error = draft.error();
    if (error == 0)
        error = draft.take(target.name.c_str(), true);
    return error == 0 ? std::string() : std::strerror(error);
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

ScreenshotDraft::ScreenshotDraft(int folder, std::optional<mode_t> mode, const uint8_t *frame,
                                 const vga::Dac &dac)
    : folder_(folder)
{
    const int fd = create_draft(folder, draft_);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    {
        FileSizeLimitAsError limit;
        if (mode && fchmod(fd, *mode) != 0)
            error_ = errno;
        if (error_ == 0)
            error_ = write_png(fd, frame, dac);
        if (error_ == 0 && fsync(fd) != 0)
            error_ = errno;
    }
    if (::close(fd) != 0 && error_ == 0)
        error_ = errno;
    if (error_ != 0)
        unlinkat(folder_, draft_.c_str(), 0);
}

ScreenshotDraft::~ScreenshotDraft()
{
    if (error_ == 0 && !taken_)
        unlinkat(folder_, draft_.c_str(), 0);
}

int ScreenshotDraft::take(const char *name, bool replace)
{
    int error = 0;
    if (!replace)
        error = rename_without_replacing(folder_, draft_.c_str(), name);
    else if (renameat(folder_, draft_.c_str(), folder_, name) != 0)
        error = errno;
    taken_ = error == 0;
    return error;
}

void report_screenshot_failure(const std::string &message)
{
    std::fprintf(stderr, "quilven: %s\n", message.c_str());
    fail_at_normal_end();
}

// A symbolic link the rule lets us follow is followed, whether its file
// exists or not, as an ordinary open follows it: the screenshot lands where
// the link points (made there if new, by a draft in that folder, so that the
// folder's own permissions decide) and the link stays. A user who links
// ~/shot.png to ~/pictures/shot.png wants the picture in ~/pictures, as the
// shell's > would put it there; /dev/stdout is such a link too, and must
// lead to the pipe, never be replaced. Replacing the link itself instead
// would be no safer: the danger is a stranger's link, and the rule refuses
// it before anything is written.
bool save_screenshot(const char *path, const uint8_t *frame, const vga::Dac &dac)
{
    const WriteTarget target = write_target(path);
    std::string why = target.why;
    if (why.empty() && target.there && is_picture(*target.there))
        why = "it is the picture quilven is showing";
    else if (why.empty())
        why = target.there && (target.jump || !S_ISREG(target.there->st_mode)) ? write_in_place(target, frame, dac)
                                                                                : replace_file(target, frame, dac);
    if (!why.empty())
        report_screenshot_failure("cannot write screenshot " + visible(path) + ": " + why);
    return why.empty();
}

void keep_from_screenshots(int fd)
{
    if (struct stat st; fstat(fd, &st) == 0)
        picture = FileId{st.st_dev, st.st_ino};
}
