// Slow references for the nearest-colour search, the five post-filters and
// the blend table, written in the plainest arithmetic. The steps that write
// only the centre go to replay_scan; hyperlinear, which writes its diagonal
// neighbours, is replayed in place on a copy of its own.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "filter_frames.h"

using FilterStep = std::function<uint8_t(const Neighbour &)>;

// The first entry of palette (768 bytes of 0..63) nearest to the colour by
// the sum of absolute differences, the one search every reference here uses.
int reference_nearest(const std::vector<uint8_t> &palette, int red, int green, int blue);

uint8_t bilinear_step(const Neighbour &p);  // (left + right + up + down + 4 centre) / 8
uint8_t trilinear_step(const Neighbour &p); // (eight neighbours + 8 centre) / 16

// Four lookups in matrix (65536 entries, the neighbour the row, the running
// result the column): left, right, up, down. matrix must outlive the step.
FilterStep color_bilinear_step(const uint8_t *matrix);
// The colour average of centre and neighbours in palette, then
// reference_nearest of it.
FilterStep accurate_color_bilinear_step(const std::vector<uint8_t> &palette);

// One hyperlinear pass over a frame.
Frame replay_hyperlinear(const Frame &before);

// The blend table of a palette: entry i * 256 + j is reference_nearest of
// (colour i + 3 colour j) / 4, component by component rounded down.
std::vector<uint8_t> reference_matrix(const std::vector<uint8_t> &palette);
