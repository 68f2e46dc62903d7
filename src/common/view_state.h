// What the frame loop draws with: the view state and its selectors.
#pragma once
#include <cstdint>

enum : unsigned { METHOD_FIXED = 0, METHOD_FLOAT = 1, METHOD_MATHEMATICAL = 2, METHOD_NONE = 3 };

// The post-filter, read together with grayscale (in colour: the blend-table
// bilinear, the accurate bilinear, no hyperlinear). The start value and N's
// both filter nothing; T and A both select the trilinear place.
enum : unsigned {
    FILTER_NONE = 0,        // at start-up
    FILTER_OFF = 1,         // N
    FILTER_BILINEAR = 2,    // B
    FILTER_TRILINEAR = 3,   // T, A
    FILTER_HYPERLINEAR = 4, // H
};

struct ViewState {
    float scale;
    float spin;
    float angle;
    unsigned method; // METHOD_*
    unsigned filter; // FILTER_*
    bool grayscale;
    unsigned pace;  // PACE_* (platform/services/pace_setting.h): when frames run, never what they draw
    bool precision; // E: the displays tint the pixels off the exact texel; never what frames draw
    int32_t frames; // frames since the last frame-rate report
    int last_key;   // upper-cased first code of the last key read
};
