// One frame of each rotation and scaling method, at the setting of key Z
// (the one the closing text's frame rates refer to) and at start-up.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/buffers.h"
#include "transform/rotate_scale.h"

namespace {

// A deterministic picture with detail at every scale: rings over a diagonal
// weave, so the methods read scattered texels as a real image makes them.
void prepare_frame()
{
    static std::vector<unsigned char> texture_store(TEXTURE_BYTES), composite_store(COMPOSITE_BYTES);
    texture = texture_store.data();
    composite = composite_store.data();
    for (int row = 0; row < TEXTURE_SIZE; ++row)
        for (int col = 0; col < TEXTURE_SIZE; ++col) {
            const int dr = row - 128, dc = col - 128;
            texture[row * TEXTURE_SIZE + col] = static_cast<unsigned char>(((dr * dr + dc * dc) >> 5) ^ ((row + col) & 0x1C));
        }
}

void frame(benchmark::State &state, void (*method)(float, float), float scale, float angle)
{
    prepare_frame();
    for (auto _ : state) {
        method(scale, angle);
        benchmark::DoNotOptimize(composite);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations()); // items per second = frames per second
}

const float Z_SCALE = 0.5f;
const float Z_ANGLE = static_cast<float>(1.570795);
const float START_SCALE = static_cast<float>(1.05);
const float START_ANGLE = static_cast<float>(0.0122718359375);

} // namespace

BENCHMARK_CAPTURE(frame, fixed_key_z, FixedRotateScale, Z_SCALE, Z_ANGLE);
BENCHMARK_CAPTURE(frame, float_key_z, FloatRotateScale, Z_SCALE, Z_ANGLE);
BENCHMARK_CAPTURE(frame, mathematical_key_z, MathematicalRotateScale, Z_SCALE, Z_ANGLE);
BENCHMARK_CAPTURE(frame, fixed_start_up, FixedRotateScale, START_SCALE, START_ANGLE);
BENCHMARK_CAPTURE(frame, float_start_up, FloatRotateScale, START_SCALE, START_ANGLE);
BENCHMARK_CAPTURE(frame, mathematical_start_up, MathematicalRotateScale, START_SCALE, START_ANGLE);
