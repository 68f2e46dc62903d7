// The five buffers every procedure works on. main allocates them once at
// start-up and releases them at shutdown; everyone else only uses them.
#pragma once
#include <cstdint>

extern unsigned char *palette;        // 768 bytes: 256 x (red, green, blue), 0..63 each
extern unsigned char *texture;        // 65536 bytes: 256 rows x 256 columns, row 0 on top
extern unsigned char *composite;      // 64000 bytes: the 320 x 200 frame, as mode 13h lays it out
extern int32_t *y320;                 // 200 entries: y320[i] = 320 * i; filled at start-up, read by nothing
extern unsigned char *palette_matrix; // 65536 bytes: [i * 256 + j] nearest to 1/4 i + 3/4 j

// Sizes of the buffers and the shape of the frame and its view window.
constexpr int PALETTE_BYTES = 768;
constexpr int TEXTURE_SIZE = 256;
constexpr int TEXTURE_BYTES = TEXTURE_SIZE * TEXTURE_SIZE;
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int COMPOSITE_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;
constexpr int Y320_ENTRIES = 200;
constexpr int MATRIX_BYTES = 256 * 256;
constexpr int VIEW_LEFT = 60; // first column of the 200 x 200 view window
constexpr int VIEW_SIZE = 200;
