// The window's geometry: first size, letterbox and prescale, worked out by hand.
#include <gtest/gtest.h>

#include "platform/host/window_layout.h"
#include "platform/machine/vga.h"

namespace {

struct FirstSizeCase {
    bool aspect;
    int scale;
    Size room, expected;
};

TEST(WindowLayout, FirstSizeIsTheLargestWholeMultipleThatFits)
{
    const FirstSizeCase cases[] = {
        {true, 0, {1280, 1024}, {1280, 960}},  // 4 x 320 x 240; 5 would need 1200 rows
        {false, 0, {1280, 1024}, {1280, 800}}, // 5 x 200 rows fit, 5 x 320 columns do not
        {true, 0, {1920, 1080}, {1280, 960}},
        {false, 0, {1920, 1080}, {1600, 1000}},
        {true, 0, {800, 600}, {640, 480}},
        {true, 0, {959, 2000}, {640, 480}},  // one column short of 3 x 320
        {true, 0, {300, 200}, {320, 240}},   // never below scale 1
        {true, 2, {1280, 1024}, {640, 480}}, // QUILVEN_SCALE wins over the screen
        {false, 7, {800, 600}, {2240, 1400}},
    };
    for (const FirstSizeCase &c : cases) {
        const Size got = first_window_size(c.aspect, c.scale, c.room);
        EXPECT_EQ(got.w, c.expected.w) << c.room.w << "x" << c.room.h << " scale " << c.scale;
        EXPECT_EQ(got.h, c.expected.h) << c.room.w << "x" << c.room.h << " scale " << c.scale;
    }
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
        Size area, expected;
    } cases[] = {
        {{1280, 960}, {4, 5}}, // 4.8 rows per frame row: 5, then smoothed down
        {{1440, 1080}, {5, 6}}, {{1280, 800}, {4, 4}}, {{320, 240}, {1, 2}}, {{100, 60}, {1, 1}},
    };
    for (const auto &c : cases) {
        const Size got = prescale_factors(c.area);
        EXPECT_EQ(got.w, c.expected.w) << c.area.w << "x" << c.area.h;
        EXPECT_EQ(got.h, c.expected.h) << c.area.w << "x" << c.area.h;
    }
}

} // namespace
