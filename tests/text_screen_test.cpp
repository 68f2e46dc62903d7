// Mode 03h as the window shows it: the BIOS teletype writing the 80 x 25
// screen and keeping what scrolls off it, the console font read from its
// PSF file, and the cells drawn in that font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/console_font.h"
#include "platform/host/text_to_rgb.h"
#include "platform/machine/vga.h"

namespace {

std::string trimmed(const char *cells)
{
    const std::string row(cells, vga::TEXT_COLUMNS);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

std::string numbered_rows(int from, int to)
{
    std::string rows;
    for (int i = from; i < to; ++i)
        rows += "row " + std::to_string(i) + "\n";
    return rows;
}

std::vector<std::string> row_names(int from, int to)
{
    std::vector<std::string> names;
    for (int i = from; i < to; ++i)
        names.push_back("row " + std::to_string(i));
    return names;
}

TEST(Teletype, WritesMovesWrapsAndScrollsAsTheBiosDoes)
{
    const std::string eighty(80, 'x');
    const struct {
        const char *what;
        std::string printed;
        std::vector<std::string> rows; // from the top; every other row blank
        int row, column;               // the cursor afterwards
        std::vector<std::string> kept = {}; // the rows scrolled off, oldest first
    } cases[] = {
        {"text and a new line", "Hello\nyou", {"Hello", "you"}, 1, 3},
        {"carriage return overwrites", "abcdef\rXY", {"XYcdef"}, 0, 2},
        {"backspace, not past the start", "ab\b\b\bZ", {"Zb"}, 0, 1},
        {"tab to the next multiple of 8", "a\tb\t\tc", {"a       b               c"}, 0, 25},
        {"bell rings nothing", "a\ab", {"ab"}, 0, 2},
        {"the 81st character on the next row", eighty + "y", {eighty, "y"}, 1, 1},
        {"a full row moves the cursor on by itself", eighty + "\n", {eighty, ""}, 2, 0},
        {"the screen scrolls up from the last row, its top rows kept", numbered_rows(0, 30), row_names(6, 30),
         24, 0, row_names(0, 6)},
        {"a wrapped row scrolls off whole", eighty + "y" + std::string(24, '\n'), {"y"}, 24, 0, {eighty}},
        {"the last 25 rows scrolled off are kept", numbered_rows(0, 80), row_names(56, 80), 24, 0,
         row_names(31, 56)},
        {"the mode set clears the kept rows", "after", {"after"}, 0, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        vga::set_mode(vga::MODE_TEXT); // blank, cursor home
        for (const char ch : c.printed)
            vga::teletype(ch);
        for (int row = 0; row < vga::TEXT_ROWS; ++row)
            EXPECT_EQ(trimmed(vga::text_screen().cells[row]),
                      row < static_cast<int>(c.rows.size()) ? c.rows[row] : "")
                << "row " << row;
        EXPECT_EQ(vga::text_screen().row, c.row);
        EXPECT_EQ(vga::text_screen().column, c.column);
        ASSERT_EQ(vga::text_screen().kept, static_cast<int>(c.kept.size()));
        for (size_t row = 0; row < c.kept.size(); ++row)
            EXPECT_EQ(trimmed(vga::text_screen().scrolled[row]), c.kept[row]) << "kept row " << row;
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

    // Picture row r shows the character 32 + (r * 7 + column) % 95 in every
    // column: the rows kept above the screen first, then the screen's.
    const auto character = [](int row, int col) { return static_cast<char>(32 + (row * 7 + col) % 95); };
    for (const int kept : {0, 3, vga::TEXT_KEPT_ROWS}) {
        SCOPED_TRACE(std::to_string(kept) + " rows kept");
        vga::TextScreen text{};
        text.kept = kept;
        for (int row = 0; row < kept; ++row)
            for (int col = 0; col < vga::TEXT_COLUMNS; ++col)
                text.scrolled[row][col] = character(row, col);
        for (int row = 0; row < vga::TEXT_ROWS; ++row)
            for (int col = 0; col < vga::TEXT_COLUMNS; ++col)
                text.cells[row][col] = character(kept + row, col);
        const int height = (kept + 25) * 16;
        ASSERT_EQ(text_height(text), height);
        constexpr int PITCH_PIXELS = 650; // rows padded, as a texture's may be
        std::vector<uint32_t> pixels(PITCH_PIXELS * (height + 1), 0x12345678u);
        text_to_rgb(text, font, pixels.data(), PITCH_PIXELS * 4);
        int bad = 0;
        for (int y = 0; y <= height; ++y)
            for (int x = 0; x < PITCH_PIXELS; ++x) {
                const uint32_t got = pixels[y * PITCH_PIXELS + x];
                if (x >= 640 || y == height) {
                    bad += got != 0x12345678u;
                    continue;
                }
                const int g = static_cast<unsigned char>(character(y / 16, x / 8));
                const bool ink = ((g ^ (1 << (y % 16 % 8))) >> (7 - x % 8)) & 1;
                bad += got != (ink ? 0xFFAAAAAAu : 0xFF000000u);
            }
        EXPECT_EQ(bad, 0);
    }
}

} // namespace
