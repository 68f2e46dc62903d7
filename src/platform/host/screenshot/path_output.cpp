#include "platform/host/screenshot/path_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
};
std::optional<FileId> picture;

bool is_picture(const struct stat &file)
{
    return picture && file.st_dev == picture->dev && file.st_ino == picture->ino;
}

// Where the target is no regular file: a FIFO or a character device (a pipe
// behind /dev/stdout, /dev/null) takes the bytes straight in; anything else
// is refused, and so is a terminal (the file would land on the screen) and
// a FIFO that nothing reads from (the writer would wait for a reader). The
// descriptor, or -1 with why set.
int open_in_place(const WriteTarget &target, std::string &why)
{
    const struct stat &there = *target.there;
    if (S_ISDIR(there.st_mode)) {
        why = std::strerror(EISDIR);
        return -1;
    }
    if (S_ISREG(there.st_mode)) { // reached only through a link that names no path
        why = "it leads to a file that has no name in a folder";
        return -1;
    }
    if (!S_ISFIFO(there.st_mode) && !S_ISCHR(there.st_mode)) {
        why = "it is no regular file, FIFO or character device";
        return -1;
    }
    // Through the link that names no path, the kernel's jump; otherwise the
    // name itself, never a link put there since.
    const int fd = ::openat(target.folder.get(), target.name.c_str(),
                            O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (target.jump ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        why = errno == ENXIO && S_ISFIFO(there.st_mode) ? "nothing reads from it" : std::strerror(errno);
        return -1;
    }
    if (isatty(fd))
        why = "it is a terminal";
    else if (fcntl(fd, F_SETFL, 0) != 0) // from here, writing waits for the reader
        why = std::strerror(errno);
    if (why.empty())
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

PathOutput::PathOutput(const std::string &path, const char *extension) : target_(write_target(path))
{
    refused_ = target_.why;
    if (!refused_.empty())
        return;
    const std::optional<struct stat> &there = target_.there;
    if (there && is_picture(*there)) {
        refused_ = "it is the picture quilven is showing";
    } else if (there && (target_.jump || !S_ISREG(there->st_mode))) {
        in_place_ = open_in_place(target_, refused_);
    } else {
        // A regular file, or nothing yet: the draft takes its name, with the
        // old file's mode, where writing it in place would be allowed.
        std::optional<mode_t> mode;
        if (there) {
            mode = there->st_mode & 07777;
            if (faccessat(target_.folder.get(), target_.name.c_str(), W_OK, 0) != 0) {
                refused_ = std::strerror(errno);
                return;
            }
        }
        draft_ = std::make_unique<FileDraft>(target_.folder.get(), mode, extension);
        if (draft_->error() != 0)
            refused_ = std::strerror(draft_->error());
    }
}

PathOutput::~PathOutput()
{
    if (in_place_ >= 0)
        ::close(in_place_);
}

int PathOutput::write(const uint8_t *data, size_t size)
{
    if (!refused_.empty())
        return EBADF;
    return in_place_ >= 0 ? write_all(in_place_, data, size) : draft_->write(data, size);
}

std::string PathOutput::finish()
{
    if (!refused_.empty())
        return refused_;
    int error = 0;
    if (in_place_ >= 0) {
        const int fd = in_place_;
        in_place_ = -1;
        if (::close(fd) != 0)
            error = errno;
    } else {
        error = draft_->finish();
        if (error == 0)
            error = draft_->take(target_.name.c_str(), true);
    }
    return error == 0 ? std::string() : std::strerror(error);
}

void keep_from_screenshots(int fd)
{
    if (struct stat st; fstat(fd, &st) == 0)
        picture = FileId{st.st_dev, st.st_ino};
}
