/*
 * Reads a stream forward only, with file.at as the running offset, so skipping means reading and
 * discarding. Stream errors go to end_unreadable; a plain end of file shows as a short count or
 * -1.
 */
#include "image/bmp_file.h"

#include <cerrno>
#include <cstring>

#include "image/bmp_messages.h"

namespace {

void end_if_failed(const BmpFile &file)
{
    if (std::ferror(file.stream))
        end_unreadable(file.path, std::strerror(errno));
}

} // namespace

size_t read_bytes(BmpFile &file, unsigned char *into, size_t bytes)
{
    const size_t got = std::fread(into, 1, bytes, file.stream);
    if (got < bytes)
        end_if_failed(file);
    // Advances by the count asked for, even after a short read.
    file.at += bytes;
    return got;
}

int read_byte(BmpFile &file)
{
    const int byte = std::getc(file.stream);
    if (byte == EOF)
        end_if_failed(file);
    ++file.at;
    return byte == EOF ? -1 : byte;
}

void skip_to(BmpFile &file, uint64_t offset)
{
    unsigned char passed[4096];
    // An offset already passed reads nothing.
    while (file.at < offset) {
        const uint64_t left = offset - file.at;
        const size_t step = left < sizeof passed ? static_cast<size_t>(left) : sizeof passed;
        if (read_bytes(file, passed, step) < step)
            file.at = offset; // the file has ended: nothing lies there
    }
}
