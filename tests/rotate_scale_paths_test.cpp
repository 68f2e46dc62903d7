// Every vector path of the three methods against the plain loop, byte for
// byte: thousands of random settings over every range of scale and angle,
// the edge classes one by one, on random textures, each path a test of its
// own (skipped, saying so, where this CPU cannot run it). The plain loops
// are checked against the slow references in transform_test, on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "filter_frames.h"
#include "guarded_buffers.h"
#include "kernel_path_params.h"
#include "reference_views.h"
#include "transform/drawn_texels.h"
#include "transform/rotate_scale.h"

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float PI = std::numbers::pi_v<float>;

// The whole of composite after the kernel, on a frame of noise, so that a
// write outside the window shows as well as a wrong pixel.
Frame drawn(RotateScaleKernel kernel, Setting s, const Frame &noise)
{
    write_composite(noise);
    kernel(s.scale, s.angle);
    return read_composite();
}

// The edge classes: scale 0 of both signs, negative, tiny, huge enough to
// wrap the 16.16 registers or leave the int32 range, infinite and NaN;
// quarter turns (whose cosine or sine is a few 1e-8, so positions sit on
// texel edges), angles beyond float's integers; settings whose picture
// fills the window to its edges (at scale 1.28 the texture's edges lie on
// the window's).
std::vector<Setting> edge_settings()
{
    std::vector<Setting> all;
    const float scales[] = {0,
                            -0.0f,
                            1,
                            -1,
                            0.5f,
                            2,
                            1.28f,
                            -1.28f,
                            1.2799999f,
                            1e-30f,
                            -1e-7f,
                            229.9f,
                            230.5f,
                            -231,
                            32767.998f,
                            32768,
                            -32768,
                            65536,
                            1e10f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            INF,
                            -INF,
                            NaN};
    const float angles[] = {0,      -0.0f, PI / 2,     PI,  3 * PI / 2, -PI / 2,   2 * PI,          PI / 4,
                            1e-30f, 1e30f, -123456.7f, INF, NaN,        1.570795f, 0.0122718359375f};
    for (const float scale : scales)
        for (const float angle : angles)
            all.push_back({scale, angle});
    return all;
}

std::vector<Setting> random_settings(int count)
{
    std::mt19937_64 rng(151);
    std::uniform_real_distribution<double> unit(0, 1);
    auto sign = [&] { return unit(rng) < 0.5 ? -1.0 : 1.0; };
    std::vector<Setting> all;
    for (int i = 0; i < count; ++i) {
        double scale, angle;
        switch (i % 4) {
        case 0: scale = sign() * std::exp2(-40 + 80 * unit(rng)); break;
        case 1: scale = sign() * 4 * unit(rng); break;
        case 2: scale = sign() * std::exp2(-4 + 12 * unit(rng)); break;
        default: scale = sign() * (0.5 + unit(rng)); break;
        }
        switch (i % 5) {
        case 0: angle = sign() * std::exp2(60 * unit(rng)); break;
        // Within a hair of a quarter turn, where rows walk texture columns.
        case 1:
            angle = (static_cast<int>(8 * unit(rng)) - 4) * std::numbers::pi / 2 + sign() * 1e-6 * unit(rng);
            break;
        default: angle = 14 * unit(rng) - 7; break;
        }
        all.push_back({static_cast<float>(scale), static_cast<float>(angle)});
    }
    return all;
}

struct MethodKernel {
    const char *name;
    RotateScaleKernel RotateScalePath::*kernel;
};

const MethodKernel METHODS[] = {
    {"Fixed", &RotateScalePath::fixed},
    {"Float", &RotateScalePath::floating},
    {"Mathematical", &RotateScalePath::mathematical},
};

class RotateScalePaths : public testing::Test {
protected:
    static void SetUpTestSuite() { use_guarded_buffers(); }

    // Every setting on every texture, the path against plain.
    static void compare(const RotateScalePath &path, const std::vector<Setting> &settings, int textures)
    {
        const RotateScalePath &plain = rotate_scale_paths().front();
        std::mt19937 rng(27);
        Frame noise(COMPOSITE_BYTES);
        for (unsigned char &b : noise)
            b = static_cast<unsigned char>(rng());
        for (int t = 0; t < textures; ++t) {
            // Texel 0 of 0 and of other values, so the outside's 0 is also a texel.
            for (int i = 0; i < TEXTURE_BYTES; ++i)
                texture[i] = static_cast<unsigned char>(t % 2 ? rng() : rng() % 3);
            for (const Setting s : settings)
                for (const MethodKernel &method : METHODS)
                    ASSERT_TRUE(same_frame(drawn(path.*method.kernel, s, noise), drawn(plain.*method.kernel, s, noise)))
                        << method.name << " on " << kernel_path_name(path.path) << ", texture " << t << ", "
                        << describe(s);
        }
    }
};

// The table holds plain first and then every path the CPU's features allow;
// the run takes the one QUILVEN_KERNELS names, or the fastest.
TEST_F(RotateScalePaths, TheTableHoldsWhatThisCpuRunsAndTheRunTakesTheChosenPath)
{
    const auto paths = rotate_scale_paths();
    EXPECT_EQ(table_paths(paths), paths_this_cpu_runs());
    EXPECT_EQ(paths.front().fixed, fixed_rotate_scale_plain);
    EXPECT_EQ(kernel_path_name(rotate_scale_path().path), expected_path_choice());
}

class RotateScalePathVsPlain : public RotateScalePaths, public testing::WithParamInterface<KernelPath> {};

TEST_P(RotateScalePathVsPlain, EdgeClassesDrawThePlainBytes)
{
    std::string why;
    const RotateScalePath *path = path_entry(rotate_scale_paths(), GetParam(), why);
    if (!path)
        GTEST_SKIP() << why;
    compare(*path, edge_settings(), 2);
}

TEST_P(RotateScalePathVsPlain, RandomSettingsDrawThePlainBytes)
{
    std::string why;
    const RotateScalePath *path = path_entry(rotate_scale_paths(), GetParam(), why);
    if (!path)
        GTEST_SKIP() << why;
    compare(*path, random_settings(3000), 3);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, RotateScalePathVsPlain, testing::ValuesIn(faster_kernel_paths()),
                         kernel_path_test_name);

// The precision view reads which texel each pixel shows from the method
// itself (transform/drawn_texels.h), on the path that draws: on every path,
// the picture the method draws of a texture is that texture's colour at
// each texel of the map, and 0 where the map says outside.
class DrawnTexelsOnEveryPath : public RotateScalePaths, public testing::WithParamInterface<KernelPath> {};

TEST_P(DrawnTexelsOnEveryPath, AreTheTexelsOfThePictureThePathDraws)
{
    std::string why;
    const RotateScalePath *path = path_entry(rotate_scale_paths(), GetParam(), why);
    if (!path)
        GTEST_SKIP() << why;
    std::vector<Setting> settings = edge_settings();
    for (const Setting s : random_settings(300))
        settings.push_back(s);
    std::mt19937 rng(43);
    for (int i = 0; i < TEXTURE_BYTES; ++i)
        texture[i] = static_cast<unsigned char>(1 + rng() % 255); // 0 only outside
    const Frame noise(COMPOSITE_BYTES, 0x5A);
    auto texels = std::make_unique<DrawnTexels>();
    auto map = std::make_unique<TexelMap>();
    for (const Setting s : settings)
        for (const MethodKernel &method : METHODS) {
            drawn_texels(path->*method.kernel, s.scale, s.angle, *texels);
            texel_map(*texels, *map);
            const Frame picture = drawn(path->*method.kernel, s, noise);
            int wrong = 0;
            for (int y = 0; y < VIEW_SIZE; ++y)
                for (int x = 0; x < VIEW_SIZE; ++x) {
                    const int32_t texel = (*map)[y * VIEW_SIZE + x];
                    wrong += picture[y * SCREEN_WIDTH + VIEW_LEFT + x] != (texel == OUTSIDE ? 0 : texture[texel]);
                }
            ASSERT_EQ(wrong, 0) << method.name << " on " << kernel_path_name(path->path) << ", " << describe(s);
        }
}

std::vector<KernelPath> every_kernel_path()
{
    std::vector<KernelPath> paths = faster_kernel_paths();
    paths.insert(paths.begin(), PATH_PLAIN);
    return paths;
}

INSTANTIATE_TEST_SUITE_P(EveryPath, DrawnTexelsOnEveryPath, testing::ValuesIn(every_kernel_path()),
                         kernel_path_test_name);

} // namespace
