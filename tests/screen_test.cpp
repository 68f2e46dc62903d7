// Screen output: what reaches the VGA card in which order, the left panel's
// strips, and the whole-frame copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/buffers.h"
#include "display/screen.h"
#include "platform/machine/port_bus.h"
#include "platform/services/ports.h"
#include "platform/machine/vga.h"

namespace {

// Runs the screen routines against the global buffers and looks at what reaches the emulated VGA
// card: port writes, DAC, mode and frame memory. The set-up allocates the buffers once for the
// suite, and the tests share them. The palette and matrix keep their patterns throughout, as
// expected values are computed from them, while each test that draws fills the composite itself
// first.
class Screen : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QUILVEN_VIDEO", "none", 1);
        palette = static_cast<unsigned char *>(std::malloc(PALETTE_BYTES));
        composite = static_cast<unsigned char *>(std::malloc(COMPOSITE_BYTES));
        palette_matrix = static_cast<unsigned char *>(std::malloc(MATRIX_BYTES));
        // Every value stays in 0 to 63, the range of a 6-bit DAC component, so the DAC can be
        // compared byte for byte.
        for (int i = 0; i < PALETTE_BYTES; ++i)
            palette[i] = static_cast<unsigned char>((i * 7) % 64);
        for (int i = 0; i < MATRIX_BYTES; ++i)
            palette_matrix[i] = static_cast<unsigned char>(255 - i % 256);
    }
};

TEST_F(Screen, GraphicsModeLoadsThePaletteWithTheRegisterSequence)
{
    port_trace_start();
    setup_graphics();
    const std::vector<PortWrite> writes = port_trace_take();

    EXPECT_EQ(vga::mode(), 0x13);
    // Three register writes, then 256 colours of three bytes. A shorter trace must stop here,
    // since the loop below indexes it.
    ASSERT_EQ(writes.size(), 3u + 768u);
    EXPECT_EQ(writes[0], PortWrite(0x3C2, 0xE3));
    EXPECT_EQ(writes[1], PortWrite(0x3C6, 0xFF));
    // One index write is enough: the DAC moves to the next colour after every third data byte.
    EXPECT_EQ(writes[2], PortWrite(0x3C8, 0));
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(writes[3 + i], PortWrite(0x3C9, palette[i])) << "byte " << i;
    EXPECT_EQ(vga::misc_output(), 0xE3);
    EXPECT_EQ(vga::pixel_mask(), 0xFF);
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(vga::dac().rgb[c][k], palette[3 * c + k]);
}

TEST_F(Screen, StripsFillOnlyTheirBands)
{
    std::memset(composite, 0xAA, COMPOSITE_BYTES);
    clearcomposite();
    for (int i = 0; i < COMPOSITE_BYTES; ++i)
        ASSERT_EQ(composite[i], 0);
    show_colors();
    for (int row = 0; row < 200; ++row) {
        for (int col = 0; col < 320; ++col) {
            // Row 20, column 9 expects 4 + 64 * 1 = 68; row 100, column 31 expects matrix entry 4
            // + 64 * 3 = 196, which holds 59.
            int expected = 0;
            if (col < 32 && row >= 16 && row < 80)
                expected = (row - 16) + 64 * (col / 8);
            else if (col < 32 && row >= 96 && row < 160)
                expected = palette_matrix[(row - 96) + 64 * (col / 8)];
            ASSERT_EQ(composite[row * 320 + col], expected) << "row " << row << " col " << col;
        }
    }
    // The documented corner values of the palette strip.
    const unsigned char row16[] = {0, 64, 128, 192}, row79[] = {63, 127, 191, 255};
    for (int band = 0; band < 4; ++band) {
        EXPECT_EQ(composite[16 * 320 + band * 8], row16[band]);
        EXPECT_EQ(composite[79 * 320 + band * 8 + 7], row79[band]);
    }
}

TEST_F(Screen, CopyPresentsTheWholeFrameAndTextModeLeavesGraphics)
{
    setup_graphics();
    // Neighbouring rows differ, so a shifted copy shows: pixel 0 is 7, pixel 320 is 199.
    for (int i = 0; i < COMPOSITE_BYTES; ++i)
        composite[i] = static_cast<unsigned char>(i * 31 + 7);
    copycomposite();
    EXPECT_EQ(G_BASE, vga::frame_buffer());
    EXPECT_EQ(std::memcmp(G_BASE, composite, COMPOSITE_BYTES), 0);
    set_text_mode();
    EXPECT_EQ(vga::mode(), 0x03);
}

} // namespace
