// What the frame loop draws with: the view state and its selectors.
#pragma once
#include <cstdint>

enum : unsigned { METHOD_FIXED = 0, METHOD_FLOAT = 1, METHOD_MATHEMATICAL = 2, METHOD_NONE = 3 };

struct ViewState {
    float scale;
    float spin;
    float angle;
    unsigned method; // METHOD_*
    unsigned filter; // 0..4, read together with grayscale
    bool grayscale;
    int32_t frames; // frames since the last frame-rate report
    int last_key;   // upper-cased first code of the last key read
};

constexpr int KEY_ESC = 27;
