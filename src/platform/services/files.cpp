#include "platform/services/files.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/host/screenshot.h"

std::FILE *open_for_reading(const char *path)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return nullptr;
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file); // a directory opens, but is no file to read
        errno = EISDIR;
        return nullptr;
    }
    keep_from_screenshots(fileno(file));
    return file;
}
