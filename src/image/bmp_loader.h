#pragma once

// Reads an 8-bit BMP (uncompressed or RLE8, any of the usual headers) into
// texture (256 x 256, cropped or centred) and its colour table into palette
// (6-bit components). Returns 0, having done nothing, when the path cannot be
// opened as a file (errno says why); ends the program with a message on every
// other failure; returns 1 on success, also for a file cut short, whose
// missing bytes read as 0 (with a note on stderr).
int LoadTestImage(const char *path);
