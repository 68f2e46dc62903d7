// What every benchmark works on: the shared buffers holding the bundled
// image and its blend table, the methods, and the two settings the tables
// report (key Z, which the closing text's frame rates refer to, and start-up).
#pragma once
#include <array>
#include <string>

#include "common/buffers.h"
#include "common/view_state.h"
#include "filters/filters.h"
#include "transform/rotate_scale.h"

constexpr int WINDOW_PIXELS = VIEW_SIZE * VIEW_SIZE;

// A view window taken out of composite, or drawn by a peer: 200 rows of 200.
// Aligned so that libraries that want 32-bit rows can draw into it directly.
struct alignas(16) Window : std::array<unsigned char, WINDOW_PIXELS> {};

using RotateScale = void (*)(float scale, float angle);

struct Method {
    const char *key; // the key that selects it, as the closing text names it
    const char *name;
    RotateScale draw;                           // on the path this run has chosen
    RotateScaleKernel RotateScalePath::*kernel; // on a given path
};
extern const std::array<Method, 3> methods;

struct Setting {
    const char *name;
    ViewState view;
};
const Setting &key_z();
const std::array<Setting, 2> &settings(); // key Z first
// Key Z's, with the angle turned by its spin at every call, as the frame
// loop turns it: the methods at every angle, for their own rows only.
const Setting &turning();

// The state after typing keys (upper case) at start-up, as the frame loop
// applies them.
ViewState keyed_view(const char *keys);

void set_sample(const std::string &path); // before the first prepare_scene
std::string sample_name();                // the file name the tables show

// Allocates the buffers, loads the sample and computes palette_matrix, once.
void prepare_scene();

Window view_window(); // composite's view window as it stands
Window method_window(RotateScale method, const ViewState &view);

struct Filter {
    const char *name;
    FilterKernel FilterPath::*kernel;
};
extern const std::array<Filter, 5> filters;

// Benchmark names: method/<name>/<setting>/<path>, filter/<name>/<path>.
std::string method_benchmark(const Method &method, const Setting &setting, KernelPath path);
std::string filter_benchmark(const Filter &filter, KernelPath path);

// setup_matrix prints a dot per row; benchmarks keep them off the table.
void quiet_stdout(bool quiet);
