// The view state the frame loop starts with, and how keys and frames change it.
#pragma once
#include <string>

#include "common/view_state.h"
#include "filters/filters.h"
#include "transform/rotate_scale.h"

ViewState initial_view_state();

void apply_key(ViewState &view, int code);          // a first code, upper-cased
void apply_extended_key(ViewState &view, int code); // the second code of an extended key
void advance_angle(ViewState &view);                // angle += spin, wrapped once by 2 pi

// The method and the post-filter the state selects, or none: on the path
// this run has chosen, or on the one given.
RotateScaleKernel method_kernel(const ViewState &view); // null for W
RotateScaleKernel method_kernel(const ViewState &view, const RotateScalePath &path);
bool filter_runs(const ViewState &view); // filter_view changes the picture
void draw_view(const ViewState &view);
void filter_view(const ViewState &view);
void draw_view(const ViewState &view, const RotateScalePath &path);
void filter_view(const ViewState &view, const FilterPath &path);

// What they are called, for the window's title.
const char *method_name(const ViewState &view);
const char *filter_name(const ViewState &view);
// The keys whose choice is in force, space apart: the method's, G or C,
// the filter's, and E while the precision view is on.
std::string keys_in_force(const ViewState &view);
