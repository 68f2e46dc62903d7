// The picture the card sends out: index, pixel mask, DAC, 6 to 8 bits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/frame_to_rgb.h"
#include "platform/host/overlay_tint.h"
#include "platform/machine/vga.h"

namespace {

// Loads DAC entry i with red i / 4, green 63 - i / 4, blue (i * 5) / 4 mod 64.
void load_dac()
{
    vga::port_write(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
        vga::port_write(0x3C9, static_cast<uint8_t>(i / 4));
        vga::port_write(0x3C9, static_cast<uint8_t>(63 - i / 4));
        vga::port_write(0x3C9, static_cast<uint8_t>((i * 5 / 4) % 64));
    }
}

uint32_t expected(int index)
{
    // 6-bit v to 8 bits: v times 4, plus its top two bits as the low two.
    const auto eight = [](int v) { return static_cast<uint32_t>(v * 4 + v / 16); };
    return 0xFF000000u | eight(index / 4) << 16 | eight(63 - index / 4) << 8 | eight((index * 5 / 4) % 64);
}

TEST(FrameToRgb, EveryIndexGoesThroughMaskAndDac)
{
    vga::set_mode(vga::MODE_13H);
    load_dac();
    uint8_t *frame = vga::frame_buffer();
    for (int i = 0; i < vga::FRAME_BYTES; ++i)
        frame[i] = static_cast<uint8_t>(i * 7 + i / 320);

    for (const uint8_t mask : {0xFF, 0x0F, 0xA5, 0x00}) {
        vga::port_write(0x3C6, mask);
        const int pitch = 320 * 4 + 64; // rows wider than the frame, as a texture may have them
        std::vector<uint32_t> out(static_cast<size_t>(pitch / 4) * 200, 0x12345678u);
        frame_to_rgb(vga::frame_buffer(), vga::dac(), vga::pixel_mask(), out.data(), pitch);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                ASSERT_EQ(out[static_cast<size_t>(y * pitch / 4 + x)], expected(frame[y * 320 + x] & mask))
                    << "mask " << int(mask) << " at " << x << "," << y;
            }
            ASSERT_EQ(out[static_cast<size_t>(y * pitch / 4 + 320)], 0x12345678u) << "wrote past the row";
        }
    }
}

// An overlay's tint: halfway to magenta or cyan, each component
// (pixel + tint + 1) / 2, over the pixels it marks only; alpha stays.
TEST(FrameToRgb, TheTintGoesHalfwayToItsColourWhereTheOverlayMarks)
{
    EXPECT_EQ(tinted(0xFF102030u, TINT_NONE), 0xFF102030u);
    EXPECT_EQ(tinted(0xFF102030u, TINT_FIRST), 0xFF881098u);  // (16+255+1)/2, (32+0+1)/2, (48+255+1)/2
    EXPECT_EQ(tinted(0xFF102030u, TINT_SECOND), 0xFF089098u); // (16+0+1)/2, (32+255+1)/2, (48+255+1)/2
    EXPECT_EQ(tinted(0x00FFFFFFu, TINT_FIRST), 0x00FF80FFu);

    ScreenCopy copy;
    copy.mode = vga::MODE_13H;
    copy.dac.rgb[1][0] = 63;
    copy.frame.fill(1);
    copy.overlay.tint.assign(vga::FRAME_BYTES, TINT_NONE);
    copy.overlay.tint[321] = TINT_FIRST;
    std::vector<uint32_t> pixels(vga::FRAME_BYTES);
    tinted_frame_to_rgb(copy, pixels.data(), vga::FRAME_WIDTH * 4);
    for (int i = 0; i < vga::FRAME_BYTES; ++i)
        ASSERT_EQ(pixels[i], i == 321 ? 0xFFFF0080u : 0xFFFF0000u) << i;
}

} // namespace
