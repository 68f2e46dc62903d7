#include "platform/host/console_font.h"

#include <algorithm>
#include <map>

// From the build: the font file's bytes as they are.
extern const uint8_t CONSOLE_FONT_PSF[];
extern const size_t CONSOLE_FONT_PSF_SIZE;

namespace {

constexpr uint8_t MAGIC[] = {0x36, 0x04};
constexpr uint8_t MODE_512 = 0x01;          // 512 glyphs instead of 256
constexpr uint8_t MODE_HAS_TABLE = 0x06;    // either of the bits that say a Unicode table follows
constexpr uint16_t TABLE_SEQUENCE = 0xFFFE; // a sequence of combining characters follows
constexpr uint16_t TABLE_END = 0xFFFF;      // the next glyph's entries follow
constexpr size_t HEADER = 4;
constexpr unsigned REPLACEMENT = 0xFFFD;

} // namespace

bool ConsoleFont::load(const uint8_t *psf, size_t size)
{
    glyphs_ = {};
    if (size < HEADER || psf[0] != MAGIC[0] || psf[1] != MAGIC[1] || psf[3] != HEIGHT ||
        !(psf[2] & MODE_HAS_TABLE))
        return false;
    const size_t count = psf[2] & MODE_512 ? 512 : 256;
    const size_t table = HEADER + count * HEIGHT;
    if (size < table)
        return false;
    // The first glyph that lists a code point is the one for it.
    std::map<unsigned, size_t> glyph_of;
    size_t glyph = 0;
    bool in_sequence = false;
    for (size_t at = table; at + 1 < size && glyph < count; at += 2) {
        const unsigned entry = psf[at] | psf[at + 1] << 8;
        if (entry == TABLE_END) {
            ++glyph;
            in_sequence = false;
        } else if (entry == TABLE_SEQUENCE) {
            in_sequence = true;
        } else if (!in_sequence) {
            glyph_of.emplace(entry, glyph);
        }
    }
    const auto bitmap = [&](unsigned code_point) -> const uint8_t * {
        const auto found = glyph_of.find(code_point);
        return found == glyph_of.end() ? nullptr : psf + HEADER + found->second * HEIGHT;
    };
    const uint8_t *replacement = bitmap(REPLACEMENT);
    if (!replacement)
        replacement = bitmap('?');
    for (unsigned byte = 0; byte < 256; ++byte) {
        const uint8_t *rows = byte >= 32 && byte < 127 ? bitmap(byte) : replacement;
        if (rows)
            std::copy(rows, rows + HEIGHT, glyphs_[byte].begin());
    }
    return true;
}

const ConsoleFont &console_font()
{
    static const ConsoleFont font = [] {
        ConsoleFont f;
        f.load(CONSOLE_FONT_PSF, CONSOLE_FONT_PSF_SIZE);
        return f;
    }();
    return font;
}
