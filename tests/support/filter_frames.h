// Frames and palettes for the filter suites, and the filter scan replayed
// slowly from a copy, for checking the in-place filters against.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using Frame = std::vector<uint8_t>; // 64000 bytes, laid out as composite

// composite in fenced memory, palette and palette_matrix in static storage.
void use_filter_buffers();

Frame read_composite(); // and a failure where a write landed just before it
void write_composite(const Frame &frame);

// Every byte random, panels included.
Frame random_frame(std::mt19937 &rng);
// Only indices below `indices`, so neighbours often repeat.
Frame random_frame(std::mt19937 &rng, int indices);

// 256 colours of 0..63, drawn from `distinct` random colours so that equal
// colours and ties occur when distinct is small.
std::vector<uint8_t> random_palette(std::mt19937 &rng, int distinct = 256);
void set_palette(const std::vector<uint8_t> &colours);

bool in_view_inside(int row, int column); // rows 1..198, columns 61..258
bool in_fps_overlay(int row, int column); // the frame-rate number and its label: rows 0..15, columns 0..47

// Pixel by pixel, so that a failure names how many differ and where the
// first is; pixels for which skip(row, column) holds are not compared.
testing::AssertionResult same_frame(const Frame &shown, const Frame &expected,
                                    bool (*skip)(int row, int column) = nullptr);

// The frame with every inside pixel set to value.
Frame with_inside(Frame frame, uint8_t value);

// A neighbour of the step's centre, by row and column offset (-1, 0, 1).
using Neighbour = std::function<int(int row_offset, int column_offset)>;

// Replays a filter that writes only the centre: the step at an inside pixel
// sees the new value of every inside pixel visited before it (rows above,
// columns to the left in its row) and the old value of every other pixel.
Frame replay_scan(const Frame &before, const std::function<uint8_t(const Neighbour &)> &step);
