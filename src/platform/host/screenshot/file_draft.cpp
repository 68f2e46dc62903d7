#include "platform/host/screenshot/file_draft.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A name of this process's own in folder: one left by a process that died
// is passed over.
int create_draft(int folder, const char *extension, std::string &draft)
{
    static std::atomic<unsigned> serial{0};
    for (;;) {
        draft = ".quilven-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + extension;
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

} // namespace

int write_all(int fd, const uint8_t *data, size_t size)
{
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

FileDraft::FileDraft(int folder, std::optional<mode_t> mode, const char *extension) : folder_(folder)
{
    fd_ = create_draft(folder, extension, draft_);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    if (mode && fchmod(fd_, *mode) != 0)
        fail(errno);
}

FileDraft::~FileDraft()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (error_ == 0 && !taken_)
        unlinkat(folder_, draft_.c_str(), 0);
}

void FileDraft::fail(int error)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    unlinkat(folder_, draft_.c_str(), 0);
    error_ = error;
}

int FileDraft::write(const uint8_t *data, size_t size)
{
    if (error_ == 0)
        if (const int error = write_all(fd_, data, size))
            fail(error);
    return error_;
}

int FileDraft::finish()
{
    if (error_ != 0 || fd_ < 0)
        return error_;
    if (fsync(fd_) != 0) {
        fail(errno);
        return error_;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail(errno);
    return error_;
}

int FileDraft::take(const char *name, bool replace)
{
    int error = 0;
    if (!replace)
        error = rename_without_replacing(folder_, draft_.c_str(), name);
    else if (renameat(folder_, draft_.c_str(), folder_, name) != 0)
        error = errno;
    taken_ = error == 0;
    return error;
}

// The numbers are tried in turn, each taken only where nothing has its
// name, in one step: a name another quilven claims at the same moment is
// never replaced, and a symbolic link there (leading somewhere or nowhere)
// is a taken name, never followed.
std::string FileDraft::take_numbered(const char *pattern, std::string &why)
{
    char name[64];
    for (int n = 0; n <= 9999; ++n) {
        std::snprintf(name, sizeof name, pattern, n);
        const int error = take(name, false);
        if (error == 0)
            return name;
        if (error != EEXIST) {
            why = std::strerror(error);
            return {};
        }
    }
    char first[64], last[64];
    std::snprintf(first, sizeof first, pattern, 0);
    std::snprintf(last, sizeof last, pattern, 9999);
    why = std::string(first) + " to " + last + " are all taken";
    return {};
}
