// Opening a file to read, as the C library's fopen does.
#pragma once
#include <cstdio>

// The file, or nullptr with errno saying why; a directory opens as no file.
std::FILE *open_for_reading(const char *path);
