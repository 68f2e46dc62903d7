// Opening a file to read, as the C library's fopen does.
#pragma once
#include <cstdio>

// The file, or nullptr with errno saying why. Only a regular file opens: a
// directory is no file (EISDIR), and a FIFO, a device or a socket is none
// either (ENOTSUP), so that nothing waits for a writer or reads for ever.
// The open itself never waits, and neither does a read of a file that would
// block (a /proc file that waits for news fails with EAGAIN instead).
std::FILE *open_for_reading(const char *path);
