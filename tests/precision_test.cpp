// The precision view's arithmetic against an exact computation of the
// test's own (exact_geometry.h: MPFR's trig to 512 bits, GMP's integers):
// the program's exact geometry is exact at every setting of a table and of
// a few hundred random ones, each a long way from the trig's error; the
// texels each method takes are its reference's; and what the view counts
// and says is what those give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "display/precision_view.h"
#include "expected_precision.h"
#include "transform/drawn_texels.h"
#include "transform/exact_texels.h"
#include "transform/texel_misses.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Z's frame itself, the start, the still keys, and the classes of edge:
// angle 0 with positions on texel edges at scales 1, 2 and 1.28 (the
// texture's edges on the window's), a hair off a quarter and half turn,
// tiny and huge scales, turned by a half turn through a negative scale.
std::vector<Setting> table()
{
    return {{0.5f, static_cast<float>(1.570795)},
            {static_cast<float>(1.05), static_cast<float>(0.0122718359375)},
            setting_after("Y"),
            setting_after("YU"),
            setting_after("YS"),
            setting_after("YUU"),
            setting_after("ZS"),
            setting_after("ZU"),
            setting_after("ZSS"),
            setting_after("Y^^"),
            setting_after("ZSv"),
            {2, 0},
            {1.28f, 0},
            {-1, 0},
            {1, PI / 2},
            {1, PI},
            {0.5f, PI / 4},
            {1, 1e-30f},
            {1e-20f, 0.3f},
            {-1e-20f, 2.5f},
            {0, 1},
            {1000, 0.7f},
            {3, -123456.7f},
            {0.75f, 1e30f}};
}

std::vector<Setting> random_settings(int count)
{
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Setting> all;
    for (int i = 0; i < count; ++i) {
        const double scale = (unit(rng) < 0.5 ? -1 : 1) * std::exp2(-5 + 8 * unit(rng));
        const double angle = i % 3 == 0 ? (static_cast<int>(8 * unit(rng)) - 4) * std::numbers::pi / 2 +
                                              (unit(rng) - 0.5) * 1e-5
                                        : 14 * unit(rng) - 7;
        all.push_back({static_cast<float>(scale), static_cast<float>(angle)});
    }
    return all;
}

std::vector<int32_t> program_exact(Setting s)
{
    const auto map = std::make_unique<TexelMap>();
    exact_texels(s.scale, s.angle, *map);
    return {map->begin(), map->end()};
}

// The trig's error moves an offset by less than |scale| * 200 * 2^-511;
// nearest_edge far above that keeps every answer of exact_view certain.
void expect_certain(const ExactView &exact, Setting s)
{
    EXPECT_GT(exact.nearest_edge, std::fabs(s.scale) * 200 * 0x1p-400 + 0x1p-900) << describe(s);
}

TEST(Precision, TheExactGeometryIsExact)
{
    std::vector<Setting> settings = table();
    for (const Setting s : random_settings(300))
        settings.push_back(s);
    double nearest = std::numeric_limits<double>::infinity();
    for (const Setting s : settings) {
        const ExactView exact = exact_view(s.scale, s.angle);
        expect_certain(exact, s);
        if (std::fabs(s.angle) > 1e-3f && s.scale != 0)
            nearest = std::min(nearest, exact.nearest_edge / std::fabs(s.scale));
        const std::vector<int32_t> program = program_exact(s);
        int wrong = 0;
        for (size_t i = 0; i < program.size(); ++i)
            wrong += program[i] != exact.texels[i];
        EXPECT_EQ(wrong, 0) << describe(s);
    }
    // How near a texel edge a position came, as a share of the scale, but
    // at tiny angles (whose positions lie a hair off the edges of angle 0):
    // the long double's own error, some |scale| * 200 * 2^-62, is far below.
    std::printf("nearest texel edge to a sampling point, angles over 1e-3: %g texels a unit of scale\n",
                nearest);
}

struct MethodKey {
    char key;
    RotateScaleKernel RotateScalePath::*kernel;
};
constexpr MethodKey METHODS[] = {
    {'I', &RotateScalePath::fixed}, {'F', &RotateScalePath::floating}, {'M', &RotateScalePath::mathematical}};

RotateScaleKernel kernel_of(const MethodKey &m) { return rotate_scale_path().*m.kernel; }

// On the path this run takes: each method's texels are its reference
// positions' texels, and the count the view and the bench make of them is
// the one the test makes against the exact geometry.
TEST(Precision, EachMethodsCountIsTheOneTheExactGeometryGives)
{
    for (const Setting s : table()) {
        if (s.scale == 1000)
            continue; // the references and the methods part there (16.16 wraps)
        for (const MethodKey m : METHODS) {
            SCOPED_TRACE(std::string(1, m.key) + ", " + describe(s));
            const auto drawn = std::make_unique<DrawnTexels>();
            const auto map = std::make_unique<TexelMap>();
            drawn_texels(kernel_of(m), s.scale, s.angle, *drawn);
            texel_map(*drawn, *map);
            const std::vector<int32_t> reference = texels_of(reference_positions(m.key, s.scale, s.angle));
            EXPECT_TRUE(std::equal(map->begin(), map->end(), reference.begin()));
            const Misses want = expected_misses(m.key, s);
            const TexelMisses got = method_misses(kernel_of(m), s.scale, s.angle);
            EXPECT_EQ(got.off, want.off);
            EXPECT_EQ(got.across, want.across);
            EXPECT_EQ(got.farthest, want.farthest);
            std::vector<uint8_t> marks(VIEW_PIXELS);
            const auto exact_map = std::make_unique<TexelMap>();
            exact_texels(s.scale, s.angle, *exact_map);
            compare_texels(*map, *exact_map, marks.data());
            EXPECT_EQ(marks, want.marks);
        }
    }
}

TEST(Precision, TheCountInWords)
{
    const struct {
        TexelMisses misses;
        bool filtered;
        const char *words;
    } cases[] = {
        {{0, 0, 0}, false, "0 of 40 000 pixels (0.0 %) off the exact texel"},
        {{480, 0, 1}, false, "480 of 40 000 pixels (1.2 %) off the exact texel, at most 1 texel away"},
        {{19901, 0, 1}, true,
         "19 901 of 40 000 pixels (49.8 %) off the exact texel, at most 1 texel away, before the filter"},
        {{3, 0, 2}, false, "3 of 40 000 pixels (< 0.1 %) off the exact texel, at most 2 texels away"},
        {{480, 12, 1}, false,
         "480 of 40 000 pixels (1.2 %) off the exact texel: 468 at most 1 texel away, 12 across the picture's "
         "edge"},
        {{20, 20, 0}, true, "20 of 40 000 pixels (0.1 %) off the exact texel, all across the picture's edge, "
                            "before the filter"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(misses_words(c.misses, c.filtered), c.words);
        // and the displays' tests read them back
        const std::optional<CountSaid> said = count_in_title(std::string("; ") + c.words);
        ASSERT_TRUE(said) << c.words;
        EXPECT_EQ(said->off, c.misses.off);
        EXPECT_EQ(said->across, c.misses.across);
        EXPECT_EQ(said->farthest, c.misses.farthest);
        EXPECT_EQ(said->before_filter, c.filtered);
    }
}

} // namespace
