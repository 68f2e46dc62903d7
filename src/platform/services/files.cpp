#include "platform/services/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/pc.h"

namespace {

// 0 when fd is a regular file, else the errno that says why it is no file.
int not_regular(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return S_ISREG(st.st_mode) ? 0 : ENOTSUP;
}

} // namespace

std::FILE *open_for_reading(const char *path)
{
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::FILE *file = nullptr;
    const int error = not_regular(fd);
    if (error == 0)
        file = fdopen(fd, "rb");
    if (!file) {
        const int why = error != 0 ? error : errno;
        ::close(fd);
        errno = why;
        return nullptr;
    }
    keep_from_screenshots(fd);
    return file;
}
