// The frame loop's view state: start values, the key tables, and the angle
// advance with its wrap, each checked against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "driver/view_commands.h"

namespace {

TEST(ViewState, StartsAsTheLoopDocumentsIt)
{
    const ViewState v = initial_view_state();
    EXPECT_EQ(v.scale, 1.0499999523162842f);
    EXPECT_EQ(v.spin, -0.024543672800064087f);
    EXPECT_EQ(v.angle, 0.012271836400032043f);
    EXPECT_EQ(v.method, 0u);
    EXPECT_EQ(v.filter, 0u);
    EXPECT_TRUE(v.grayscale);
    EXPECT_EQ(v.frames, 0);
    EXPECT_EQ(v.last_key, 126);
}

struct KeyCase {
    int code;
    bool extended;
    ViewState expected; // from the start state
};

ViewState start() { return initial_view_state(); }

ViewState with(void (*change)(ViewState &))
{
    ViewState v = start();
    change(v);
    return v;
}

// Each expected value is the single-precision rounding of the exact sum, or
// a constant rounded once.
const KeyCase KEY_CASES[] = {
    {'A', false, with([](ViewState &v) { v.filter = 3; })},
    {'B', false, with([](ViewState &v) { v.filter = 2; })},
    {'C', false, with([](ViewState &v) { v.grayscale = false; })},
    {'F', false, with([](ViewState &v) { v.method = 1; })},
    {'G', false, start()},
    {'H', false, with([](ViewState &v) { v.filter = 4; })},
    {'I', false, start()},
    {'M', false, with([](ViewState &v) { v.method = 2; })},
    {'N', false, with([](ViewState &v) { v.filter = 1; })},
    {'S', false, with([](ViewState &v) {
         v.angle = -0.7731256484985352f;
         v.spin = 0;
     })},
    {'T', false, with([](ViewState &v) { v.filter = 3; })},
    {'U', false, with([](ViewState &v) {
         v.angle = 0.7976693511009216f;
         v.spin = 0;
     })},
    {'W', false, with([](ViewState &v) { v.method = 3; })},
    {'Y', false, with([](ViewState &v) {
         v.scale = 1.0f;
         v.spin = 0;
         v.angle = 0;
     })},
    {'Z', false, with([](ViewState &v) {
         v.scale = 0.5f;
         v.spin = -0.10000000149011612f;
         v.angle = 1.5707950592041016f;
     })},
    {'E', false, with([](ViewState &v) { v.precision = true; })}, // the precision view, beside the table
    {27, false, start()},
    {8, false, start()},   // Backspace is not a command
    {'z', false, start()}, // the loop upper-cases before the table
    {72, true, with([](ViewState &v) { v.scale = 0.9999999403953552f; })},   // Up
    {80, true, with([](ViewState &v) { v.scale = 1.0999999046325684f; })},   // Down
    {75, true, with([](ViewState &v) { v.spin = -0.012271836400032043f; })}, // Left
    {77, true, with([](ViewState &v) { v.spin = -0.03681550920009613f; })},  // Right
    {115, true, with([](ViewState &v) { v.spin = 0.07363101840019226f; })},  // Ctrl+Left
    {116, true, with([](ViewState &v) { v.spin = -0.12271836400032043f; })}, // Ctrl+Right
    {141, true, with([](ViewState &v) { v.scale = 0.5499999523162842f; })},  // Ctrl+Up
    {145, true, with([](ViewState &v) { v.scale = 1.5499999523162842f; })},  // Ctrl+Down
    {59, true, start()},                                                     // F1: no entry
};

TEST(ViewState, KeyTables)
{
    for (const KeyCase &c : KEY_CASES) {
        ViewState v = start();
        c.extended ? apply_extended_key(v, c.code) : apply_key(v, c.code);
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.extended ? " extended" : ""));
        EXPECT_EQ(v.scale, c.expected.scale);
        EXPECT_EQ(v.spin, c.expected.spin);
        EXPECT_EQ(v.angle, c.expected.angle);
        EXPECT_EQ(v.method, c.expected.method);
        EXPECT_EQ(v.filter, c.expected.filter);
        EXPECT_EQ(v.grayscale, c.expected.grayscale);
        EXPECT_EQ(v.precision, c.expected.precision);
    }
}

// E turns the precision view on and off again, and it shows among the keys
// in force; nothing a frame draws changes.
TEST(ViewState, ETurnsThePrecisionViewOnAndOff)
{
    ViewState v = start();
    EXPECT_FALSE(v.precision);
    EXPECT_EQ(keys_in_force(v), "I G N");
    apply_key(v, 'E');
    EXPECT_TRUE(v.precision);
    EXPECT_EQ(keys_in_force(v), "I G N E");
    apply_key(v, 'E');
    EXPECT_FALSE(v.precision);
    EXPECT_EQ(keys_in_force(v), "I G N");
}

// The sum is formed in double; the upper wrap tests that unrounded sum, the
// lower one the rounded angle.
TEST(ViewState, AngleAdvanceRoundsAndWrapsInOrder)
{
    const double TURN = 6.28318;
    const float below_turn = std::nextafter(static_cast<float>(TURN), 0.0f); // 6.283179759979248
    const float above_turn = std::nextafter(below_turn, 10.0f);              // 6.283180236816406
    // below_turn + nudge is 6.283179999999987 in double: not past 6.28318,
    // but its single-precision rounding is.
    const float nudge = 2.400207392838638e-07f;
    struct Case {
        float angle, spin, expected;
    } cases[] = {
        // No wrap: plain float rounding of the sum.
        {0.012271836400032043f, -0.024543672800064087f, -0.012271836400032043f},
        // The unrounded sum is not past the turn: no wrap, though the angle
        // it rounds to is.
        {below_turn, nudge, above_turn},
        // Mirrored: the unrounded sum is not below -6.28318, the rounded angle
        // is, and the lower test looks at the rounded angle: it wraps.
        {-below_turn, -nudge, static_cast<float>(static_cast<double>(-above_turn) + TURN)},
        // Far past a turn: one subtraction or addition only.
        {6.0f, 20.0f, static_cast<float>(26.0 - TURN)},
        {-6.0f, -20.0f, static_cast<float>(-26.0 + TURN)},
    };
    for (const Case &c : cases) {
        ViewState v = initial_view_state();
        v.angle = c.angle;
        v.spin = c.spin;
        advance_angle(v);
        EXPECT_EQ(v.angle, c.expected) << "angle " << c.angle << " spin " << c.spin;
    }
}

} // namespace
