// One pass of each post-filter over a frame drawn at the standard Z setting,
// the one-time computation of the blend table, and the nearest-colour search
// alone on each of its paths.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "filters/filters.h"
#include "filters/nearest_color.h"
#include "transform/rotate_scale.h"

namespace {

std::vector<unsigned char> palette_store(PALETTE_BYTES), texture_store(TEXTURE_BYTES),
    composite_store(COMPOSITE_BYTES), matrix_store(MATRIX_BYTES);

uint32_t le(const std::vector<unsigned char> &b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = v << 8 | b[at + i];
  return v;
}

// Just enough of an 8-bit BMP for a realistic texture: centred on 256 x 256.
bool read_sample(const char *path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 1078 || le(b, 28, 2) != 8)
    return false;
  const int width = (int)le(b, 18, 4), height = (int)le(b, 22, 4), stride = (width + 3) & ~3;
  const std::size_t pixels = le(b, 10, 4);
  if (width <= 0 || height <= 0 || b.size() < pixels + (std::size_t)stride * height)
    return false;
  for (int k = 0; k < 256; ++k)
    for (int c = 0; c < 3; ++c)
      palette[3 * k + c] = b[54 + 4 * k + 2 - c] >> 2;
  const int left = (width - TEXTURE_SIZE) / 2, top = (height - TEXTURE_SIZE) / 2;
  for (int y = 0; y < TEXTURE_SIZE; ++y)
    for (int x = 0; x < TEXTURE_SIZE; ++x) {
      const int ix = x + left, iy = y + top;
      const bool inside = ix >= 0 && ix < width && iy >= 0 && iy < height;
      texture[y * TEXTURE_SIZE + x] = inside ? b[pixels + (std::size_t)(height - 1 - iy) * stride + ix] : 0;
    }
  return true;
}

void make_pattern() {
  for (int k = 0; k < 256; ++k) {
    palette[3 * k] = (unsigned char)(k >> 2);
    palette[3 * k + 1] = (unsigned char)((k * 7) & 63);
    palette[3 * k + 2] = (unsigned char)((k * 13 + 5) & 63);
  }
  for (int y = 0; y < TEXTURE_SIZE; ++y)
    for (int x = 0; x < TEXTURE_SIZE; ++x)
      texture[y * TEXTURE_SIZE + x] = (unsigned char)((x * x + 3 * y * y + x * y) >> 5);
}

void suppress_stdout(bool on) {
  static int saved = -1;
  std::fflush(stdout);
  if (on) {
    saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  } else {
    dup2(saved, 1);
    close(saved);
  }
}

const char *texture_source = "pattern";

// The Z-setting frame and its blend table, made once.
const std::vector<unsigned char> &z_frame() {
  static const std::vector<unsigned char> frame = [] {
    palette = palette_store.data();
    texture = texture_store.data();
    composite = composite_store.data();
    palette_matrix = matrix_store.data();
    if (read_sample(QUILVEN_SOURCE_DIR "/samples/astronaut.bmp"))
      texture_source = "astronaut.bmp";
    else
      make_pattern();
    FixedRotateScale(0.5f, (float)1.570795);
    suppress_stdout(true);
    setup_matrix();
    suppress_stdout(false);
    return composite_store;
  }();
  return frame;
}

void one_pass(benchmark::State &state, void (*filter)()) {
  const std::vector<unsigned char> &frame = z_frame();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(composite, frame.data(), COMPOSITE_BYTES);
    state.ResumeTiming();
    filter();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations()); // items per second = passes per second
  state.SetLabel(texture_source);
}

void BM_setup_matrix(benchmark::State &state) {
  z_frame();
  suppress_stdout(true); // its 256 progress dots
  for (auto _ : state) {
    setup_matrix();
    benchmark::ClobberMemory();
  }
  suppress_stdout(false);
}

// The search alone on each path, for the colours of the frame's inside.
void nearest_color(benchmark::State &state, NearestColorSearch search) {
  z_frame();
  PaletteColumns columns;
  split_palette(columns);
  std::vector<int> targets;
  for (int row = 1; row < SCREEN_HEIGHT - 1; ++row)
    for (int column = VIEW_LEFT + 1; column < VIEW_LEFT + VIEW_SIZE - 1; ++column)
      targets.push_back(composite[row * SCREEN_WIDTH + column]);
  for (auto _ : state)
    for (int k : targets)
      benchmark::DoNotOptimize(search(columns, palette[3 * k], palette[3 * k + 1], palette[3 * k + 2]));
  state.SetItemsProcessed(state.iterations() * (int64_t)targets.size());
  state.SetLabel(texture_source);
}

const bool registered = [] {
  for (const NearestColorPath &path : nearest_color_paths())
    benchmark::RegisterBenchmark((std::string("nearest_color/") + path.name).c_str(), nearest_color, path.search);
  return true;
}();

} // namespace

BENCHMARK_CAPTURE(one_pass, bilinear, bilinear);
BENCHMARK_CAPTURE(one_pass, trilinear, trilinear);
BENCHMARK_CAPTURE(one_pass, hyperlinear, hyperlinear);
BENCHMARK_CAPTURE(one_pass, color_bilinear, color_bilinear);
BENCHMARK_CAPTURE(one_pass, accurate_color_bilinear, accurate_color_bilinear);
BENCHMARK(BM_setup_matrix)->Unit(benchmark::kMillisecond);
