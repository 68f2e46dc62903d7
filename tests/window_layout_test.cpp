// The window's geometry: its scale, letterbox and prescale, worked out by hand.
#include <gtest/gtest.h>

#include "platform/host/picture_layout.h"
#include "platform/machine/vga.h"

namespace {

struct ScaleCase {
    bool aspect;
    int asked;
    Size room;
    int expected;
};

TEST(WindowLayout, ScaleIsTheAskedOneOrTheLargestWholeMultipleThatFits)
{
    const ScaleCase cases[] = {
        {true, 0, {1280, 1024}, 4},  // 4 x 320 x 240; 5 would need 1200 rows
        {false, 0, {1280, 1024}, 4}, // 5 x 200 rows fit, 5 x 320 columns do not
        {true, 0, {1920, 1080}, 4},  {false, 0, {1920, 1080}, 5},
        {true, 0, {800, 600}, 2},    {true, 0, {959, 2000}, 2}, // one column short of 3 x 320
        {true, 0, {300, 200}, 1},                               // never below scale 1
        {true, 2, {1280, 1024}, 2},  {true, 4, {1280, 1024}, 4},
        {true, 5, {1280, 1024}, 4}, // too large: the largest that fits
        {false, 7, {800, 600}, 2},   {true, 3, {300, 200}, 1},
    };
    for (const ScaleCase &c : cases)
        EXPECT_EQ(window_scale(c.aspect, c.asked, c.room), c.expected)
            << c.room.w << "x" << c.room.h << " asked " << c.asked << (c.aspect ? " 4:3" : " square");
}

struct LetterboxCase {
    bool aspect;
    Size out;
    Rect expected;
};

TEST(WindowLayout, LetterboxCentresTheLargestAreaOfThePicturesShape)
{
    const LetterboxCase cases[] = {
        {true, {1280, 960}, {0, 0, 1280, 960}},
        {true, {1280, 1024}, {0, 32, 1280, 960}},   // bars above and below
        {true, {1920, 1080}, {240, 0, 1440, 1080}}, // bars left and right
        {false, {1280, 1024}, {0, 112, 1280, 800}},
        {false, {1920, 1080}, {96, 0, 1728, 1080}},
        {true, {2560, 1920}, {0, 0, 2560, 1920}}, // a high-DPI window of 1280 x 960 points
        {true, {1001, 500}, {167, 0, 667, 500}},  // 666.67 columns round to 667
        {true, {100, 1000}, {0, 462, 100, 75}},
    };
    for (const LetterboxCase &c : cases) {
        const Rect got = letterbox(c.aspect, c.out);
        EXPECT_EQ(got.x, c.expected.x) << c.out.w << "x" << c.out.h;
        EXPECT_EQ(got.y, c.expected.y) << c.out.w << "x" << c.out.h;
        EXPECT_EQ(got.w, c.expected.w) << c.out.w << "x" << c.out.h;
        EXPECT_EQ(got.h, c.expected.h) << c.out.w << "x" << c.out.h;
    }
}

TEST(WindowLayout, PrescaleCoversTheAreaWithWholePixels)
{
    const struct {
        Size area, source, expected;
    } cases[] = {
        {{1280, 960}, {320, 200}, {4, 5}}, // 4.8 rows per frame row: 5, then smoothed down
        {{1440, 1080}, {320, 200}, {5, 6}}, {{1280, 800}, {320, 200}, {4, 4}},
        {{320, 240}, {320, 200}, {1, 2}},   {{100, 60}, {320, 200}, {1, 1}},
        {{1280, 960}, {640, 400}, {2, 3}}, // the text screen: 2.4 rows per row
        {{640, 400}, {640, 400}, {1, 1}},
    };
    for (const auto &c : cases) {
        const Size got = prescale_factors(c.area, c.source);
        EXPECT_EQ(got.w, c.expected.w) << c.area.w << "x" << c.area.h << " of " << c.source.w;
        EXPECT_EQ(got.h, c.expected.h) << c.area.w << "x" << c.area.h << " of " << c.source.w;
    }
}

} // namespace
