// Reads an indexed (colour type 3) PNG such as the program's screenshots, so
// tests can look at what was on the screen.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0, height = 0;
    int bit_depth = 0;                           // as stored; pixels are unpacked to one byte each
    std::vector<uint8_t> pixels;                 // width * height palette indices, top row first
    std::vector<std::array<uint8_t, 3>> palette; // the PLTE entries: red, green, blue
};

// Throws std::runtime_error when the file cannot be read, is no PNG or is not indexed.
PngImage read_png(const std::string &path);

// The PNG at path once it is there and whole (a file the program writes may
// exist a moment before it is complete); throws when it is not after
// timeout_s.
PngImage wait_for_png(const std::string &path, int timeout_s = 120);
