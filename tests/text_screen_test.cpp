// Mode 03h as the window shows it: the BIOS teletype writing the 80 x 25
// screen, the console font read from its PSF file, and the cells drawn in
// that font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/console_font.h"
#include "platform/host/text_to_rgb.h"
#include "platform/machine/vga.h"

namespace {

std::string row_text(int row)
{
    const std::string cells(vga::text_screen().cells[row], vga::TEXT_COLUMNS);
    return cells.substr(0, cells.find_last_not_of(' ') + 1);
}

TEST(Teletype, WritesMovesWrapsAndScrollsAsTheBiosDoes)
{
    const std::string eighty(80, 'x');
    std::string thirty_rows;
    for (int i = 0; i < 30; ++i)
        thirty_rows += "row " + std::to_string(i) + "\n";
    const struct {
        const char *what;
        std::string printed;
        std::vector<std::string> rows; // from the top; every other row blank
        int row, column;               // the cursor afterwards
    } cases[] = {
        {"text and a new line", "Hello\nyou", {"Hello", "you"}, 1, 3},
        {"carriage return overwrites", "abcdef\rXY", {"XYcdef"}, 0, 2},
        {"backspace, not past the start", "ab\b\b\bZ", {"Zb"}, 0, 1},
        {"tab to the next multiple of 8", "a\tb\t\tc", {"a       b               c"}, 0, 25},
        {"bell rings nothing", "a\ab", {"ab"}, 0, 2},
        {"the 81st character on the next row", eighty + "y", {eighty, "y"}, 1, 1},
        {"a full row moves the cursor on by itself", eighty + "\n", {eighty, ""}, 2, 0},
        {"the screen scrolls up from the last row",
         thirty_rows,
         {"row 6",  "row 7",  "row 8",  "row 9",  "row 10", "row 11", "row 12", "row 13",
          "row 14", "row 15", "row 16", "row 17", "row 18", "row 19", "row 20", "row 21",
          "row 22", "row 23", "row 24", "row 25", "row 26", "row 27", "row 28", "row 29"},
         24,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        vga::set_mode(vga::MODE_TEXT); // blank, cursor home
        for (const char ch : c.printed)
            vga::teletype(ch);
        for (int row = 0; row < vga::TEXT_ROWS; ++row)
            EXPECT_EQ(row_text(row), row < static_cast<int>(c.rows.size()) ? c.rows[row] : "")
                << "row " << row;
        EXPECT_EQ(vga::text_screen().row, c.row);
        EXPECT_EQ(vga::text_screen().column, c.column);
    }
}

// A PSF 1 file of 256 glyphs of 8 x 16, glyph g every row the byte g, and a
// Unicode table given glyph by glyph (entries before FFFFh).
std::vector<uint8_t> psf(const std::vector<std::vector<uint16_t>> &table, uint8_t mode = 0x02)
{
    std::vector<uint8_t> file = {0x36, 0x04, mode, 16};
    for (int g = 0; g < 256; ++g)
        file.insert(file.end(), 16, static_cast<uint8_t>(g));
    for (int g = 0; g < 256; ++g) {
        std::vector<uint16_t> entries =
            g < static_cast<int>(table.size()) ? table[g] : std::vector<uint16_t>{};
        entries.push_back(0xFFFF);
        for (const uint16_t e : entries) {
            file.push_back(static_cast<uint8_t>(e & 0xFF));
            file.push_back(static_cast<uint8_t>(e >> 8));
        }
    }
    return file;
}

uint8_t top_row(const ConsoleFont &font, unsigned char byte) { return font.glyph(byte)[0]; }

TEST(ConsoleFont, PrintableAsciiByTheUnicodeTableEveryOtherByteTheReplacement)
{
    std::vector<std::vector<uint16_t>> table(256);
    table[3] = {'A', 0x00C0};         // 'A' and another code point on one glyph
    table[4] = {'A'};                 // a later glyph for 'A' is not taken
    table[5] = {0xFFFE, 'B', 0x0301}; // 'B' only inside a sequence
    table[6] = {'B'};
    table[7] = {0xFFFD};
    table[8] = {'?'};
    table[9] = {0x00E9}; // é: not ASCII, so byte E9h is the replacement too
    ConsoleFont font;
    ASSERT_TRUE(font.load(psf(table).data(), psf(table).size()));
    EXPECT_EQ(top_row(font, 'A'), 3);
    EXPECT_EQ(top_row(font, 'B'), 6);
    EXPECT_EQ(top_row(font, '?'), 8);
    for (const unsigned char byte : {0x01, 0x1B, 0x7F, 0x80, 0xE9, 0xFF})
        EXPECT_EQ(top_row(font, byte), 7) << "byte " << int(byte);
    EXPECT_EQ(font.glyph('C'), ConsoleFont::Glyph{}) << "a character the font lacks is blank";

    // Without U+FFFD the replacement is '?'.
    table[7] = {};
    ASSERT_TRUE(font.load(psf(table).data(), psf(table).size()));
    EXPECT_EQ(top_row(font, 0x80), 8);

    // Not a font of the kind: refused, every glyph blank.
    const struct {
        const char *what;
        std::vector<uint8_t> file;
    } refused[] = {
        {"no Unicode table", psf(table, 0x00)},
        {"other magic",
         [&] {
             auto f = psf(table);
             f[0] = 0x72;
             return f;
         }()},
        {"8 rows a glyph",
         [&] {
             auto f = psf(table);
             f[3] = 8;
             return f;
         }()},
        {"cut short",
         [&] {
             auto f = psf(table);
             f.resize(100);
             return f;
         }()},
    };
    for (const auto &r : refused) {
        EXPECT_FALSE(font.load(r.file.data(), r.file.size())) << r.what;
        EXPECT_EQ(font.glyph('A'), ConsoleFont::Glyph{}) << r.what;
    }
}

// The font built in has a glyph for every printable character, each its own,
// the space blank.
TEST(ConsoleFont, BuiltInFontHasEveryPrintableCharacter)
{
    const ConsoleFont &font = console_font();
    EXPECT_EQ(font.glyph(' '), ConsoleFont::Glyph{});
    for (int a = 33; a < 127; ++a) {
        EXPECT_NE(font.glyph(static_cast<unsigned char>(a)), ConsoleFont::Glyph{}) << char(a);
        for (int b = a + 1; b < 127; ++b)
            EXPECT_NE(font.glyph(static_cast<unsigned char>(a)), font.glyph(static_cast<unsigned char>(b)))
                << char(a) << " and " << char(b);
    }
}

TEST(TextToRgb, EachCellIsItsGlyphInLightGreyOnBlack)
{
    // Glyph g's rows: row r is g with bit r % 8 flipped, so that every cell
    // and every row of it tells itself apart.
    std::vector<std::vector<uint16_t>> table(256);
    for (int c = 32; c < 127; ++c)
        table[c] = {static_cast<uint16_t>(c)};
    std::vector<uint8_t> file = psf(table);
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < 16; ++r)
            file[4 + g * 16 + r] = static_cast<uint8_t>(g ^ (1 << (r % 8)));
    ConsoleFont font;
    ASSERT_TRUE(font.load(file.data(), file.size()));

    vga::TextScreen text{};
    for (int row = 0; row < vga::TEXT_ROWS; ++row)
        for (int col = 0; col < vga::TEXT_COLUMNS; ++col)
            text.cells[row][col] = static_cast<char>(32 + (row * 7 + col) % 95);
    constexpr int PITCH_PIXELS = 650; // rows padded, as a texture's may be
    std::vector<uint32_t> pixels(PITCH_PIXELS * 400, 0x12345678u);
    text_to_rgb(text, font, pixels.data(), PITCH_PIXELS * 4);
    int bad = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < PITCH_PIXELS; ++x) {
            const uint32_t got = pixels[y * PITCH_PIXELS + x];
            if (x >= 640) {
                bad += got != 0x12345678u;
                continue;
            }
            const int g = 32 + (y / 16 * 7 + x / 8) % 95;
            const bool ink = ((g ^ (1 << (y % 16 % 8))) >> (7 - x % 8)) & 1;
            bad += got != (ink ? 0xFFAAAAAAu : 0xFF000000u);
        }
    EXPECT_EQ(bad, 0);
}

} // namespace
