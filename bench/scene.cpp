/*
 * Sets up the shared buffers, names the benchmarks and draws a method's window for the rest of the
 * bench. The buffers are filled on the first prepare_scene call and later calls return at once, so
 * code that draws can call it freely. A method draws into composite, and the 200 x 200 part is
 * then copied out, which keeps one result apart from the next draw.
 */
#include "scene.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/view_commands.h"
#include "image/bmp_loader.h"

const std::array<Method, 3> methods = {{
    {"I", "FixedRotateScale", FixedRotateScale, &RotateScalePath::fixed},
    {"F", "FloatRotateScale", FloatRotateScale, &RotateScalePath::floating},
    {"M", "MathematicalRotateScale", MathematicalRotateScale, &RotateScalePath::mathematical},
}};

const std::array<Filter, 5> filters = {{
    {"bilinear", &FilterPath::bilinear},
    {"trilinear", &FilterPath::trilinear},
    {"hyperlinear", &FilterPath::hyperlinear},
    {"color_bilinear", &FilterPath::color_bilinear},
    {"accurate_color_bilinear", &FilterPath::accurate_color_bilinear},
}};

std::string method_benchmark(const Method &method, const Setting &setting, KernelPath path)
{
    return std::string("method/") + method.name + "/" + setting.name + "/" + kernel_path_name(path);
}

std::string filter_benchmark(const Filter &filter, KernelPath path)
{
    return std::string("filter/") + filter.name + "/" + kernel_path_name(path);
}

ViewState keyed_view(const char *keys)
{
    ViewState view = initial_view_state();
    for (const char *key = keys; *key; ++key)
        apply_key(view, *key);
    return view;
}

const std::array<Setting, 2> &settings()
{
    // Built on first use, so that benchmark registration, which runs during static initialization,
    // finds it ready.
    static const std::array<Setting, 2> both = {
        {{"key_z", keyed_view("Z")}, {"start_up", initial_view_state()}}};
    return both;
}
const Setting &key_z() { return settings()[0]; }

// Same view as key Z but a separate object: the benchmark registration recognizes it by address to
// turn the angle.
const Setting &turning()
{
    static const Setting turning_z = {"turning", keyed_view("Z")};
    return turning_z;
}

namespace {

std::string sample = QUILVEN_SOURCE_DIR "/samples/astronaut.bmp";

} // namespace

void set_sample(const std::string &path) { sample = path; }

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole path.
std::string sample_name() { return sample.substr(sample.find_last_of('/') + 1); }

void prepare_scene()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // Static, as the global pointers refer to this storage until the program ends.
    static std::vector<unsigned char> palette_store(PALETTE_BYTES), texture_store(TEXTURE_BYTES),
        composite_store(COMPOSITE_BYTES), matrix_store(MATRIX_BYTES);
    static std::vector<int32_t> y320_store(Y320_ENTRIES);
    palette = palette_store.data();
    texture = texture_store.data();
    composite = composite_store.data();
    palette_matrix = matrix_store.data();
    y320 = y320_store.data();
    for (int i = 0; i < Y320_ENTRIES; ++i)
        y320[i] = SCREEN_WIDTH * i;
    if (!LoadTestImage(sample.c_str())) {
        std::fprintf(stderr, "quilven-bench: cannot open %s\n", sample.c_str());
        std::exit(2);
    }
    quiet_stdout(true);
    setup_matrix();
    quiet_stdout(false);
}

Window view_window()
{
    Window window;
    // Row 1 starts at composite byte 320 + 60 = 380 and goes to window byte 200.
    for (int y = 0; y < VIEW_SIZE; ++y)
        std::memcpy(window.data() + y * VIEW_SIZE, composite + y * SCREEN_WIDTH + VIEW_LEFT, VIEW_SIZE);
    return window;
}

Window method_window(RotateScale method, const ViewState &view)
{
    prepare_scene();
    method(view.scale, view.angle);
    return view_window();
}

void quiet_stdout(bool quiet)
{
    // Holds the real stdout between the paired calls; a second true before the false would replace
    // it with /dev/null.
    static int saved = -1;
    // Buffered text must reach the descriptor it was printed for before that is switched.
    std::fflush(stdout);
    if (quiet) {
        saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    } else {
        dup2(saved, 1);
        close(saved);
    }
}
