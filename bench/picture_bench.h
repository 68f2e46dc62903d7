// The rows of picture_bench.cpp, for the table that reports them.
#pragma once
#include <vector>

#include "platform/services/picture_files.h"

inline constexpr char OPEN_PICTURE_BENCHMARK[] = "open_picture/jpeg_12mp";

// A resampler that was a candidate for scaling pictures down, making the
// 4032 x 3024 zone plate 341 x 256 (benchmark "scale_picture/<id>").
struct Resampler {
    const char *id;
    const char *label;
    bool (*scale)(const RgbaPicture &from, RgbaPicture &to);
};
const std::vector<Resampler> &resamplers();
