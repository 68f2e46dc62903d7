#pragma once

// Reads an uncompressed 8-bit BMP into texture (256 x 256, cropped or centred)
// and its colour table into palette (6-bit components). Returns 0, having done
// nothing, when the path cannot be opened as a file; ends the program with a
// message on every other failure; returns 1 on success.
int LoadTestImage(const char *path);
