// The three rotation and scaling methods against the view-window geometry:
// exact pictures where the arithmetic is exact, the slow references of
// reference_views (64-bit integer closed form, a float replay through
// volatile accumulators, per-pixel double), drift from the exact geometry in
// long double, and the edges of the range test. texture and composite sit in
// fenced memory, so any read outside texture faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/buffers.h"
#include "guarded_buffers.h"
#include "reference_views.h"
#include "transform/float_texel.h"
#include "transform/rotate_scale.h"
#include "transform/rotate_scale_lanes.h"

namespace {

constexpr int N = VIEW_SIZE;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr double PI = std::numbers::pi;
const float START_SCALE = static_cast<float>(1.05);
const float START_ANGLE = static_cast<float>(0.0122718359375);
const float Z_SCALE = 0.5f;
const float Z_ANGLE = static_cast<float>(1.570795);

// Texels that encode their place: neighbours differ and none is 0, so a
// wrong texel or a wrong "outside" shows.
unsigned char pattern(int row, int col)
{
    const uint32_t h = static_cast<uint32_t>(row * TEXTURE_SIZE + col) * 2654435761u;
    return static_cast<unsigned char>(1 + (h >> 24) % 255);
}

unsigned char centre_texel() { return pattern(128, 128); }

// The picture the geometry gives for these positions on the pattern texture.
Window texels_at(const Positions &pos)
{
    static const std::vector<uint8_t> patterned = [] {
        std::vector<uint8_t> t(TEXTURE_BYTES);
        for (int i = 0; i < TEXTURE_BYTES; ++i)
            t[i] = pattern(i / TEXTURE_SIZE, i % TEXTURE_SIZE);
        return t;
    }();
    return ::texels_at(patterned.data(), pos);
}

// The geometry with no rounding to speak of.
Pos exact_position(float scale, float angle, int x, int y)
{
    const long double c = std::cos(static_cast<long double>(angle));
    const long double s = std::sin(static_cast<long double>(angle));
    const long double dx = x - 100, dy = y - 100;
    return {128 + scale * (dx * c - dy * s), 128 + scale * (dx * s + dy * c)};
}

// ---- Settings --------------------------------------------------------------

// Ordinary views, tiny and huge scales of both signs (wrapping, steps off
// the int32 range), large angles, and the values that are not numbers.
std::vector<Setting> wide_settings()
{
    std::vector<Setting> all = {
        {START_SCALE, START_ANGLE},
        {Z_SCALE, Z_ANGLE},
        {1, 0},
        {0, 0},
        {-0.0f, 1},
        {-1, 0},
        {230, 0.3f},
        {231, -2.1f},
        {32767.998f, 0},
        {32768, 0},
        {-32768, 0},
        {-32768, 3.14159f},
        {1e10f, 1},
        {std::numeric_limits<float>::max(), 0.5f},
        {std::numeric_limits<float>::denorm_min(), 2},
        {1e-30f, 1e30f},
        {1, 1e30f},
        {0.75f, -123456.7f},
        {INF, 0},
        {-INF, 1},
        {NaN, 0},
        {1, NaN},
        {1, INF},
        {0, INF},
        // Turns whose cosine or sine is a few 1e-8: positions sit just off texel
        // edges, where a float rounding decides the texel.
        {1, static_cast<float>(PI / 2)},
        {0.5f, static_cast<float>(PI)},
        {2, static_cast<float>(-PI / 2)},
        {1, static_cast<float>(3 * PI / 2)},
        {-1.5f, static_cast<float>(PI)},
    };
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> unit(0, 1);
    auto sign = [&] { return unit(rng) < 0.5 ? -1.0 : 1.0; };
    for (int i = 0; i < 400; ++i) {
        double scale;
        switch (i % 3) {
        case 0: scale = sign() * std::exp2(-30 + 70 * unit(rng)); break; // 2^-30 .. 2^40
        case 1: scale = sign() * 4 * unit(rng); break;
        default: scale = sign() * std::exp2(-4 + 12 * unit(rng)); break; // 1/16 .. 256
        }
        const double angle = i % 4 == 3 ? sign() * std::exp2(40 * unit(rng)) : 14 * unit(rng) - 7;
        all.push_back({static_cast<float>(scale), static_cast<float>(angle)});
    }
    return all;
}

// Views at ordinary scales, where the drift bounds hold.
std::vector<Setting> ordinary_settings()
{
    std::vector<Setting> all = {{START_SCALE, START_ANGLE}, {Z_SCALE, Z_ANGLE}, {1, 0.5f}, {-3.7f, 2}};
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 150; ++i) {
        const double scale = (unit(rng) < 0.5 ? -1 : 1) * std::exp2(-4 + 6 * unit(rng)); // 1/16 .. 4
        all.push_back({static_cast<float>(scale), static_cast<float>(14 * unit(rng) - 7)});
    }
    return all;
}

// ---- Fixture ---------------------------------------------------------------

struct Method {
    const char *name;
    void (*draw)(float scale, float angle);
    Positions (*reference)(float scale, float angle);
    long double drift; // bound on |position - exact geometry| at ordinary scales
};

void PrintTo(const Method &method, std::ostream *out) { *out << method.name; }

const Method METHODS[] = {
    {"Fixed", FixedRotateScale, fixed_reference, 200.0L / 65536},
    {"Float", FloatRotateScale, float_reference, 0.005L},
    {"Mathematical", MathematicalRotateScale, mathematical_reference, 5e-5L},
};

unsigned char marker(int i) { return static_cast<unsigned char>(i * 37 + 11); }

// Runs the method on a frame full of markers; everything outside the view
// window must keep its marker, and the slack before composite its pattern.
// Returns the window.
Window draw(void (*method)(float, float), Setting s)
{
    for (int i = 0; i < COMPOSITE_BYTES; ++i)
        composite[i] = marker(i);
    method(s.scale, s.angle);
    int changed = 0;
    Window w(N * N);
    for (int row = 0; row < SCREEN_HEIGHT; ++row)
        for (int col = 0; col < SCREEN_WIDTH; ++col) {
            const int i = row * SCREEN_WIDTH + col;
            if (col >= VIEW_LEFT && col < VIEW_LEFT + N)
                w[row * N + col - VIEW_LEFT] = composite[i];
            else if (composite[i] != marker(i))
                ++changed;
        }
    EXPECT_EQ(changed, 0) << "bytes changed outside the view window";
    EXPECT_EQ(writes_before_composite(), "") << "a write landed before composite";
    return w;
}

testing::AssertionResult same_window(const Window &actual, const Window &expected)
{
    int differing = 0, first = -1;
    for (int i = 0; i < N * N; ++i)
        if (actual[i] != expected[i] && differing++ == 0)
            first = i;
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " pixels differ, first at window x " << first % N << " y " << first / N << ": "
           << int(actual[first]) << " instead of " << int(expected[first]);
}

void prepare_buffers()
{
    use_guarded_buffers();
    for (int row = 0; row < TEXTURE_SIZE; ++row)
        for (int col = 0; col < TEXTURE_SIZE; ++col)
            texture[row * TEXTURE_SIZE + col] = pattern(row, col);
}

class RotateScale : public testing::TestWithParam<Method> {
protected:
    static void SetUpTestSuite() { prepare_buffers(); }
    Window draw(Setting s) const { return ::draw(GetParam().draw, s); }
};

// ---- Every method ----------------------------------------------------------

// At angle 0 with these scales every position that decides a pixel is exact
// in each method's arithmetic (16.16, float sums, per-pixel double): pixel
// (x, y) shows the texel containing (128 + scale * dx, 128 + scale * dy).
TEST_P(RotateScale, ExactPicturesAtAngleZero)
{
    const float scales[] = {
        1,    // texture columns and rows 28 to 227
        2,    // every second texel in window 36..163; column 164 samples 256.0
        0.5f, // dx = -1 samples 127.5: the floor, not truncation toward the centre
        -1,   // half a turn: column 228 - x, row 228 - y
        0,
        -0.0f,             // one texel everywhere
        1.28125f,          // column 0 samples -0.125: outside, not texel 0
        128.5f,            // column 99 samples -0.5
        178481.0f / 65536, // column 147 samples 256 - 1/65536, texel 255
    };
    for (const float angle : {0.0f, -0.0f})
        for (const float scale : scales) {
            SCOPED_TRACE(describe({scale, angle}));
            Positions pos(N * N);
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    pos[y * N + x] = {128 + static_cast<long double>(scale) * (x - 100),
                                      128 + static_cast<long double>(scale) * (y - 100)};
            EXPECT_TRUE(same_window(draw({scale, angle}), texels_at(pos)));
        }
}

TEST_P(RotateScale, ScaleZeroShowsTheCentreTexelAtAnyAngle)
{
    for (const float angle : {0.0f, 1.234f, -3.0f, 100.0f, 1e6f}) {
        SCOPED_TRACE(describe({0, angle}));
        EXPECT_TRUE(same_window(draw({0, angle}), Window(N * N, centre_texel())));
    }
}

TEST_P(RotateScale, MatchesSlowReferenceBitForBit)
{
    for (const Setting s : wide_settings()) {
        SCOPED_TRACE(describe(s));
        EXPECT_TRUE(same_window(draw(s), texels_at(GetParam().reference(s.scale, s.angle))));
    }
}

// Where a position lies inside the texture it is off the exact geometry by
// less than the method's bound: 200/65536 for the truncated fixed steps, a
// few thousandths for the float walk, a few 1e-5 per pixel.
TEST_P(RotateScale, DriftFromExactGeometryStaysBounded)
{
    long double worst = 0;
    for (const Setting s : ordinary_settings()) {
        const Positions pos = GetParam().reference(s.scale, s.angle);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const Pos e = exact_position(s.scale, s.angle, x, y);
                if (e.u < 0 || e.u > 256 || e.v < 0 || e.v > 256)
                    continue;
                const Pos p = pos[y * N + x];
                const long double off = std::max(std::fabs(p.u - e.u), std::fabs(p.v - e.v));
                if (off > worst)
                    worst = off;
                if (off >= GetParam().drift)
                    ADD_FAILURE() << describe(s) << ": pixel " << x << ", " << y << " is off by "
                                  << static_cast<double>(off);
            }
    }
    std::printf("largest drift: %.3Lg texels\n", worst);
}

INSTANTIATE_TEST_SUITE_P(Methods, RotateScale, testing::ValuesIn(METHODS),
                         [](const testing::TestParamInfo<Method> &info) { return info.param.name; });

// ---- One method at a time --------------------------------------------------

class Frame : public testing::Test {
protected:
    static void SetUpTestSuite() { prepare_buffers(); }
};

// Offsets 0 put the centre pixel on (128, 128) exactly, whatever the steps.
TEST_F(Frame, CentrePixelShowsTheCentreTexel)
{
    for (auto method : {FixedRotateScale, MathematicalRotateScale})
        for (const Setting s : wide_settings()) {
            if (!std::isfinite(s.scale) || !std::isfinite(s.angle))
                continue;
            SCOPED_TRACE(describe(s));
            EXPECT_EQ(draw(method, s)[100 * N + 100], centre_texel());
        }
}

// The float walk reaches the centre only within its drift: one of the four
// texels around (128, 128).
TEST_F(Frame, FloatCentrePixelIsNextToTheCentre)
{
    const unsigned char near[] = {pattern(127, 127), pattern(127, 128), pattern(128, 127), pattern(128, 128)};
    for (const Setting s : ordinary_settings()) {
        const unsigned char got = draw(FloatRotateScale, s)[100 * N + 100];
        EXPECT_NE(std::find(std::begin(near), std::end(near), got), std::end(near)) << describe(s);
    }
}

// Steps worked out by hand: the truncated product, and 0x80000000 for every
// product off the int32 range or NaN.
TEST_F(Frame, FixedStepsAreTruncatedProducts)
{
    const struct {
        Setting setting;
        Steps steps;
    } cases[] = {
        {{START_SCALE, 0}, {68812, 0}},              // 68812.797: rounding would give 68813
        {{START_SCALE, START_ANGLE}, {68807, -844}}, // -844.438: the floor would be -845
        {{Z_SCALE, Z_ANGLE}, {0, -32767}},           // 0.0415 and -32767.99999997
        {{32767.5f, 0}, {2147450880, 0}},
        {{32768, 0}, {INT32_MIN, 0}},  // 2^31 is just off the range
        {{-32768, 0}, {INT32_MIN, 0}}, // -2^31 is in it
        {{1e10f, 0}, {INT32_MIN, 0}},
        {{INF, 0}, {INT32_MIN, INT32_MIN}}, // sin(-0) x inf is NaN
        {{NaN, 0}, {INT32_MIN, INT32_MIN}},
        {{1, NaN}, {INT32_MIN, INT32_MIN}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.setting));
        EXPECT_TRUE(same_window(draw(FixedRotateScale, c.setting), texels_at(fixed_positions(c.steps))));
    }
}

// The range test on 16.16 positions of the centre row (v = 128.0) at angle 0,
// where u = 0x800000 + dx * scale * 65536 exactly.
TEST_F(Frame, FixedRangeTestEdges)
{
    const struct {
        float scale;
        int x;
        std::optional<int> column;
    } cases[] = {
        {178481.0f / 65536, 147, 255}, // 0xFFFFFF: inside
        {2, 164, {}},                  // 0x1000000: outside
        {2796203.0f / 65536, 97, {}},  // -1: outside, not texel 0
        {2796203.0f / 65536, 98, 42},  // 2796202
    };
    for (const auto &c : cases) {
        const unsigned char want = c.column ? pattern(128, *c.column) : 0;
        EXPECT_EQ(draw(FixedRotateScale, {c.scale, 0})[100 * N + c.x], want)
            << "scale " << c.scale << ", x " << c.x;
    }
}

// Steps of 0x80000000 move a position by 2^31 per pixel: it is back at the
// centre after every second pixel and far outside in between.
TEST_F(Frame, FixedStepsOffTheRangeGiveTheCentreOnEvenOffsets)
{
    const struct {
        Setting setting;
        bool (*shows_centre)(int dx, int dy);
    } cases[] = {
        {{NaN, 0}, [](int dx, int dy) { return (dx + dy) % 2 == 0; }},
        {{1e10f, 0}, [](int dx, int dy) { return dx % 2 == 0 && dy % 2 == 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.setting));
        Window expected(N * N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                expected[y * N + x] = c.shows_centre(x - 100, y - 100) ? centre_texel() : 0;
        EXPECT_TRUE(same_window(draw(FixedRotateScale, c.setting), expected));
    }
}

// ---- The floating-point range test -----------------------------------------

TEST(FloatTexel, TestsThePositionBeforeTruncating)
{
    std::vector<unsigned char> src(TEXTURE_BYTES);
    for (int i = 0; i < TEXTURE_BYTES; ++i)
        src[i] = pattern(i / TEXTURE_SIZE, i % TEXTURE_SIZE);
    const float below_256 = std::nextafter(256.0f, 0.0f);
    const struct {
        float u, v;
        std::optional<std::pair<int, int>> texel; // row, column
    } cases[] = {
        {0, 0, {{0, 0}}},
        {-0.0f, 5, {{5, 0}}}, // -0.0 is 0
        {5, -0.0f, {{0, 5}}},
        {-0.5f, 5, {}}, // would truncate to 0
        {5, -0.5f, {}},
        {std::nextafter(0.0f, -1.0f), 5, {}},
        {below_256, 3, {{3, 255}}},
        {3, below_256, {{255, 3}}},
        {256, 3, {}},
        {3, 256, {}},
        {127.99999f, 128.5f, {{128, 127}}},
        {NaN, 3, {}},
        {3, NaN, {}},
        {-INF, 3, {}},
        {3, INF, {}},
        {1e30f, -1e30f, {}},
    };
    for (const auto &c : cases) {
        const unsigned char want = c.texel ? pattern(c.texel->first, c.texel->second) : 0;
        EXPECT_EQ(float_texel(src.data(), c.u, c.v), want) << "u " << c.u << ", v " << c.v;
    }
}

// ---- The vector paths' exact steps ------------------------------------------

// Where exact_sums holds, every position the mathematical method makes in
// double is the exact value, worked here in quadruple precision (113 bits:
// these sums need at most 53); so stepping by four times a factor gives the
// same doubles. Factors from every exponent, the bound's edge among them
// (the smaller factor near 2^-22 at scale 0.5), zero and subnormals.
TEST(ExactSums, WhereTheyHoldTheWindowsSumsAreExact)
{
    std::mt19937_64 rng(23);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto factor = [&] {
        switch (rng() % 4) {
        case 0: return 0.0f;
        case 1: return static_cast<float>(std::ldexp(unit(rng), -150 + static_cast<int>(rng() % 30)));
        default: return static_cast<float>((rng() % 2 ? 1 : -1) * std::exp2(-30 + 40 * unit(rng)));
        }
    };
    const int offsets[] = {-100, -99, -98, -51, -1, 0, 1, 2, 50, 97, 98, 99};
    int held = 0;
    for (int i = 0; i < 4000; ++i) {
        const float c = i % 2 ? factor() : static_cast<float>(0.5 * std::cos(unit(rng) * 7));
        const float s = factor();
        if (!exact_sums(c, s))
            continue;
        ++held;
        for (const int dx : offsets)
            for (const int dy : offsets) {
                const double u = dx * static_cast<double>(c) - dy * static_cast<double>(s) + 128.0;
                const double v = dx * static_cast<double>(s) + dy * static_cast<double>(c) + 128.0;
                const __float128 exact_u = __float128(dx) * c - __float128(dy) * s + 128;
                const __float128 exact_v = __float128(dx) * s + __float128(dy) * c + 128;
                ASSERT_TRUE(__float128(u) == exact_u && __float128(v) == exact_v)
                    << "c " << c << " s " << s << " dx " << dx << " dy " << dy;
            }
    }
    EXPECT_GT(held, 1000);
    // The frame loop's turn at key Z's scale takes the steps at nearly every angle.
    EXPECT_TRUE(exact_sums(static_cast<float>(0.5 * std::cos(1.0)), static_cast<float>(0.5 * std::sin(1.0))));
    EXPECT_TRUE(exact_sums(0.5f, 0.0f));
    EXPECT_FALSE(exact_sums(0.5f, 1e-30f));
    EXPECT_FALSE(exact_sums(NaN, 0.5f));
    EXPECT_FALSE(exact_sums(0.5f, INF));
}

} // namespace
