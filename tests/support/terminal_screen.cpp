/*
 * Emulates enough of a terminal to turn a program's output into a grid of cells, a pixel image and
 * a list of received kitty images. Bytes enter through feed, which cuts them into characters and
 * escape sequences, passes each complete one to its handler and keeps an unfinished tail for the
 * next call. The handlers share the cursor, the current colours and the pending wrap at the right
 * edge. There is a main and an alternate grid, but only one pixel image, which a switch between
 * the grids clears.
 */
#include "terminal_screen.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// Splits at ';' or ':' and gives -1 for an omitted number, so callers can tell it from a 0. The
// added ';' flushes the last number: "1;;3" gives 1, -1, 3, and an empty string gives a single -1.
std::vector<int> numbers(const std::string &params)
{
    std::vector<int> out;
    std::string current;
    for (char c : params + ";") {
        if (c == ';' || c == ':') {
            out.push_back(current.empty() ? -1 : std::atoi(current.c_str()));
            current.clear();
        } else if (c >= '0' && c <= '9') {
            current += c;
        }
    }
    return out;
}

int32_t palette_colour(int n)
{
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    // The grey ramp, from 8 at index 232 to 238 at 255.
    if (n >= 232) {
        const int grey = 8 + 10 * (n - 232);
        return grey << 16 | grey << 8 | grey;
    }
    if (n >= 16) {
        // A 6 x 6 x 6 cube with red as the slowest digit: 208 leaves 192, whose digits 5, 2, 0
        // give the levels 255, 135, 0.
        n -= 16;
        return levels[n / 36] << 16 | levels[n / 6 % 6] << 8 | levels[n % 6];
    }
    // The sixteen system colours, as xterm has them.
    static const int32_t system[16] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd,
                                       0x00cdcd, 0xe5e5e5, 0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00,
                                       0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
    // The mask keeps the index inside the table even for the -1 of an omitted parameter.
    return system[n & 15];
}

std::string base64_decode(const std::string &text)
{
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    // Characters outside the alphabet, the '=' padding among them, are skipped.
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            continue;
        bits = bits << 6 | static_cast<uint32_t>(v);
        count += 6;
        // At most one byte is ready after each character. "TQ==" gives 12 bits: the upper 8 are
        // 77, 'M', and the 4 left over are dropped.
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

// A payload deflated by zlib (o=z), as it was before; empty when it is no
// zlib stream.
std::string inflated(const std::string &deflated)
{
    std::string out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return out;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.data()));
    z.avail_in = static_cast<uInt>(deflated.size());
    char piece[1 << 16];
    int status = Z_OK;
    // Each round offers a fresh 64 KiB piece. Input that is cut short ends the loop with
    // Z_BUF_ERROR once no progress is possible, and the part already unpacked is then discarded.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(piece);
        z.avail_out = sizeof piece;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(piece, sizeof piece - z.avail_out);
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        out.clear();
    return out;
}

// Where the string that starts at s[from] (after ESC and its introducer)
// ends: the index after its ESC \ or BEL, or npos while it is unfinished.
size_t string_end(const std::string &s, size_t from, bool bel_ends)
{
    for (size_t i = from; i < s.size(); ++i) {
        if (bel_ends && s[i] == '\a')
            return i + 1;
        // An ESC as the last byte counts as unfinished, since its backslash may come with the next
        // feed.
        if (s[i] == '\033' && i + 1 < s.size() && s[i + 1] == '\\')
            return i + 2;
    }
    return std::string::npos;
}

} // namespace

// Grids are stored row by row, the image in pixels. With a cell size of 0 the image is empty, and
// the clipping in sixel then paints nothing.
TerminalScreen::TerminalScreen(int cols, int rows, int cell_w, int cell_h)
    : cols_(cols), rows_(rows), cell_w_(cell_w), cell_h_(cell_h), main_(static_cast<size_t>(cols * rows)),
      alt_(static_cast<size_t>(cols * rows)),
      image_(static_cast<size_t>(cols * cell_w) * static_cast<size_t>(rows * cell_h), DEFAULT_COLOUR)
{
}

const ScreenCell &TerminalScreen::cell(int col, int row) const
{
    return (alternate_ ? alt_ : main_)[static_cast<size_t>(row * cols_ + col)];
}

std::string TerminalScreen::text(int row) const
{
    std::string out;
    for (int col = 0; col < cols_; ++col) {
        const char32_t ch = cell(col, row).ch;
        // One character for each cell, so an index into the text is a column as long as trailing
        // blanks do not matter.
        out += ch < 128 ? static_cast<char>(ch) : '?';
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which empties the
    // string.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

// Each cell becomes two pixels, one above the other, so the result is cols_ wide and 2 * rows_
// high: cell row 3 fills pixel rows 6 and 7. Characters other than the three block characters show
// only their background.
std::vector<int32_t> TerminalScreen::half_block_pixels() const
{
    std::vector<int32_t> out(static_cast<size_t>(cols_ * rows_ * 2));
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < cols_; ++col) {
            const ScreenCell &c = cell(col, row);
            int32_t top = c.bg, bottom = c.bg;
            if (c.ch == U'\u2580')
                top = c.fg;
            else if (c.ch == U'\u2584')
                bottom = c.fg;
            else if (c.ch == U'\u2588')
                top = bottom = c.fg;
            out[static_cast<size_t>(2 * row * cols_ + col)] = top;
            out[static_cast<size_t>((2 * row + 1) * cols_ + col)] = bottom;
        }
    return out;
}

void TerminalScreen::feed(const std::string &bytes)
{
    // New bytes join the unfinished tail. Each break below leaves at on the first byte of an
    // incomplete sequence, so the erase at the end keeps it whole and the next call parses it from
    // its start.
    pending_ += bytes;
    const std::string &s = pending_;
    size_t at = 0;
    while (at < s.size()) {
        const auto c = static_cast<unsigned char>(s[at]);
        if (c == 0x1B) {
            if (at + 1 >= s.size())
                break;
            const char intro = s[at + 1];
            if (intro == '[') {
                size_t i = at + 2;
                // A control sequence runs to its first byte in '@'..'~', which names the command;
                // what lies before it are the parameters.
                while (i < s.size() && !(s[i] >= '@' && s[i] <= '~'))
                    ++i;
                if (i >= s.size())
                    break;
                control(s[i], s.substr(at + 2, i - at - 2));
                at = i + 1;
            } else if (intro == 'P' || intro == '_' || intro == ']') {
                // BEL may end only an OSC string here. OSC bodies are consumed without effect, so
                // that they do not end up as text in the grid.
                const size_t end = string_end(s, at + 2, intro == ']');
                if (end == std::string::npos)
                    break;
                // Drops the terminator, one byte for BEL and two for ESC backslash.
                const std::string body = s.substr(at + 2, end - at - 2 - (s[end - 1] == '\a' ? 1 : 2));
                if (intro == 'P')
                    sixel(body);
                else if (intro == '_')
                    kitty(body);
                at = end;
            } else {
                // Of the remaining escapes, taken as two bytes long, only save and restore cursor
                // have an effect. They use the same saved values as mode 1049.
                if (intro == '7') {
                    saved_col_ = col_, saved_row_ = row_, saved_fg_ = fg_, saved_bg_ = bg_;
                } else if (intro == '8') {
                    col_ = saved_col_, row_ = saved_row_, fg_ = saved_fg_, bg_ = saved_bg_;
                }
                at += 2;
            }
            continue;
        }
        if (c < 0x20) {
            if (c == '\r') {
                col_ = 0;
                pending_wrap_ = false;
            } else if (c == '\n') {
                line_feed();
                col_ = 0; // newline mode, as the terminal's output processing gives it
            } else if (c == '\b' && col_ > 0) {
                --col_;
                pending_wrap_ = false;
            } else if (c == '\t') {
                // Moves to the next multiple of 8, from column 3 to 8, but not past the last
                // column.
                col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8);
            }
            ++at;
            continue;
        }
        // UTF-8
        int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // A character split between two feeds waits for its remaining bytes.
        if (at + static_cast<size_t>(length) > s.size())
            break;
        // The mask strips the length bits of the lead byte. For E2 96 80 it leaves 2, and the two
        // following bytes add six bits each, giving U+2580.
        char32_t ch = length == 1 ? c : c & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            ch = ch << 6 | (static_cast<unsigned char>(s[at + static_cast<size_t>(k)]) & 0x3F);
        put(ch);
        at += static_cast<size_t>(length);
    }
    pending_.erase(0, at);
}

void TerminalScreen::put(char32_t ch)
{
    // The wrap waits for the next character: filling the last column leaves the cursor there, so a
    // full bottom row does not scroll until more text comes.
    if (pending_wrap_) {
        col_ = 0;
        line_feed();
    }
    screen()[static_cast<size_t>(row_ * cols_ + col_)] = {ch, fg_, bg_};
    if (col_ + 1 < cols_)
        ++col_;
    else
        pending_wrap_ = true;
}

void TerminalScreen::line_feed()
{
    pending_wrap_ = false;
    if (row_ + 1 < rows_) {
        ++row_;
        return;
    }
    // On the bottom row the cursor stays and the grid moves up: the first row is dropped and a
    // blank one in the current background is added.
    std::vector<ScreenCell> &cells = screen();
    cells.erase(cells.begin(), cells.begin() + cols_);
    cells.resize(static_cast<size_t>(cols_ * rows_), ScreenCell{U' ', DEFAULT_COLOUR, bg_});
}

void TerminalScreen::control(char final, const std::string &params)
{
    // Private modes are handled apart; other sequences starting with '?' are ignored.
    if (!params.empty() && params[0] == '?') {
        if (final == 'h' || final == 'l')
            mode(params.substr(1), final == 'h');
        return;
    }
    const std::vector<int> n = numbers(params);
    // An omitted parameter and a 0 both take the fallback. Positions count from 1, so "5;10H" goes
    // to row 4, column 9, and a bare "H" to the top left corner.
    const auto arg = [&](size_t i, int fallback) { return i < n.size() && n[i] > 0 ? n[i] : fallback; };
    pending_wrap_ = false;
    std::vector<ScreenCell> &cells = screen();
    // Erased cells take the current background, so clearing after a colour change paints with that
    // colour.
    const ScreenCell blank{U' ', DEFAULT_COLOUR, bg_};
    switch (final) {
    case 'H':
    case 'f':
        row_ = std::clamp(arg(0, 1) - 1, 0, rows_ - 1);
        col_ = std::clamp(arg(1, 1) - 1, 0, cols_ - 1);
        break;
    case 'A': row_ = std::max(0, row_ - arg(0, 1)); break;
    case 'B': row_ = std::min(rows_ - 1, row_ + arg(0, 1)); break;
    case 'C': col_ = std::min(cols_ - 1, col_ + arg(0, 1)); break;
    case 'D': col_ = std::max(0, col_ - arg(0, 1)); break;
    case 'G': col_ = std::clamp(arg(0, 1) - 1, 0, cols_ - 1); break;
    case 'd': row_ = std::clamp(arg(0, 1) - 1, 0, rows_ - 1); break;
    case 'J': {
        // An omitted parameter means 0, from the cursor to the end; 2 and 3 clear the whole grid,
        // and the last branch clears from the start up to and including the cursor's cell.
        const int how = n.empty() || n[0] < 0 ? 0 : n[0];
        const size_t here = static_cast<size_t>(row_ * cols_ + col_);
        if (how == 2 || how == 3)
            std::fill(cells.begin(), cells.end(), blank);
        else if (how == 0)
            std::fill(cells.begin() + static_cast<long>(here), cells.end(), blank);
        else
            std::fill(cells.begin(), cells.begin() + static_cast<long>(here) + 1, blank);
        break;
    }
    case 'K': {
        const auto line = cells.begin() + row_ * cols_;
        std::fill(line + col_, line + cols_, blank);
        break;
    }
    case 'm': select_graphic_rendition(params); break;
    default: break; // what quilven does not send makes no difference here
    }
}

void TerminalScreen::select_graphic_rendition(const std::string &params)
{
    std::vector<int> n = numbers(params);
    if (n.empty())
        n.push_back(0);
    for (size_t i = 0; i < n.size(); ++i) {
        // An omitted parameter counts as 0, so a bare "m" resets both colours.
        const int p = n[i] < 0 ? 0 : n[i];
        if (p == 0) {
            fg_ = bg_ = DEFAULT_COLOUR;
        } else if (p == 39) {
            fg_ = DEFAULT_COLOUR;
        } else if (p == 49) {
            bg_ = DEFAULT_COLOUR;
        } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            // 90..97 are the bright half of the sixteen: 91 becomes index 9, 0xff0000.
            fg_ = palette_colour(p >= 90 ? p - 90 + 8 : p - 30);
        } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
            bg_ = palette_colour(p >= 100 ? p - 100 + 8 : p - 40);
        } else if ((p == 38 || p == 48) && i + 1 < n.size()) {
            int32_t colour = DEFAULT_COLOUR;
            // i skips the numbers used, or they would be read as codes of their own:
            // "38;2;255;128;0" sets 0xff8000 and moves on past the 0.
            if (n[i + 1] == 2 && i + 4 < n.size()) {
                colour = n[i + 2] << 16 | n[i + 3] << 8 | n[i + 4];
                i += 4;
            } else if (n[i + 1] == 5 && i + 2 < n.size()) {
                colour = palette_colour(n[i + 2]);
                i += 2;
            }
            (p == 38 ? fg_ : bg_) = colour;
        }
    }
}

void TerminalScreen::mode(const std::string &params, bool on)
{
    for (int m : numbers(params)) {
        if (m == 25) {
            cursor_visible_ = on;
        } else if (m == 2026) {
            // Counts the start of each synchronized update and not its end, so a begin and end
            // pair is one frame.
            frames_ += on;
        } else if (m == 1049 && on != alternate_) {
            // A repeated switch to the grid already in use changes nothing, because of the test
            // above. Entering saves the cursor and colours and starts with a cleared grid; leaving
            // restores them and shows the main grid as it was.
            if (on) {
                saved_col_ = col_, saved_row_ = row_, saved_fg_ = fg_, saved_bg_ = bg_;
                std::fill(alt_.begin(), alt_.end(), ScreenCell{});
                alternate_ = true;
            } else {
                alternate_ = false;
                col_ = saved_col_, row_ = saved_row_, fg_ = saved_fg_, bg_ = saved_bg_;
            }
            std::fill(image_.begin(), image_.end(), DEFAULT_COLOUR);
            pending_wrap_ = false;
        }
    }
}

// DCS P1;P2;P3 q "1;1;w;h #c;2;r;g;b ... sixel data, painted at the cursor.
void TerminalScreen::sixel(const std::string &body)
{
    const size_t q = body.find('q');
    if (q == std::string::npos)
        return;
    // Colour registers start at black for each image; none carry over from the one before.
    int32_t registers[256] = {};
    int colour = 0, x = 0, band = 0;
    const int left = col_ * cell_w_, top = row_ * cell_h_;
    const int width = cols_ * cell_w_, height = rows_ * cell_h_;
    size_t i = q + 1;
    // Reads digits at i and moves past them; where there are none it gives 0 and i stays.
    const auto number = [&]() {
        int v = 0;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9')
            v = v * 10 + (body[i++] - '0');
        return v;
    };
    const auto paint = [&](char sixel, int count) {
        // The character less '?' is six bits, the lowest one on top: 'A' gives 2 and paints only
        // the second pixel down. Clear bits leave the image as it is, and x moves on even where
        // pixels are clipped.
        const int bits = sixel - '?';
        for (int k = 0; k < count; ++k, ++x)
            for (int r = 0; r < 6; ++r)
                if (bits >> r & 1) {
                    const int px = left + x, py = top + band * 6 + r;
                    if (px < width && py < height)
                        image_[static_cast<size_t>(py) * width + px] = registers[colour & 255];
                }
    };
    while (i < body.size()) {
        const char c = body[i];
        // The raster attributes are read only to get past them; the size painted follows from the
        // data.
        if (c == '"') { // raster attributes
            ++i;
            for (int k = 0; k < 4 && i < body.size(); ++k) {
                number();
                if (i < body.size() && body[i] == ';')
                    ++i;
            }
        } else if (c == '#') {
            ++i;
            colour = number();
            if (i < body.size() && body[i] == ';') {
                ++i;
                const int space = number();
                int v[3] = {0, 0, 0};
                for (int &component : v) {
                    if (i < body.size() && body[i] == ';')
                        ++i;
                    component = number();
                }
                // Space 2 is RGB in percent, rounded to 0..255: 50 becomes 12800 / 100 = 128. With
                // another space the register keeps its value but is still selected.
                if (space == 2)
                    registers[colour & 255] = (v[0] * 255 + 50) / 100 << 16 | (v[1] * 255 + 50) / 100 << 8 |
                                              (v[2] * 255 + 50) / 100;
            }
        } else if (c == '!') {
            ++i;
            // A repeat count applies to the one character after it: "!12~" paints twelve full
            // columns.
            const int count = number();
            if (i < body.size())
                paint(body[i++], count);
        } else if (c == '$') {
            // Back to the left edge of the same band, so another colour can fill pixels the
            // earlier ones left clear; '-' goes on to the next band, six pixels lower.
            x = 0;
            ++i;
        } else if (c == '-') {
            x = 0;
            ++band;
            ++i;
        } else if (c >= '?' && c <= '~') {
            paint(c, 1);
            ++i;
        } else {
            ++i;
        }
    }
}

// APC G keys ; payload, in pieces while m=1.
void TerminalScreen::kitty(const std::string &body)
{
    if (body.empty() || body[0] != 'G')
        return;
    const size_t semicolon = body.find(';');
    const std::string keys =
        body.substr(1, semicolon == std::string::npos ? std::string::npos : semicolon - 1);
    // The first piece's keys describe the whole image, so those of later pieces are not stored.
    if (kitty_payload_.empty() && kitty_keys_.empty())
        kitty_keys_ = keys;
    if (semicolon != std::string::npos)
        kitty_payload_ += body.substr(semicolon + 1);
    // Looked for in this piece's own keys, since the stored ones still hold the m=1 of the first
    // piece.
    if (keys.find("m=1") != std::string::npos)
        return;
    const auto key = [&](char name) {
        // Checks the name only at the start of each comma-separated field; atoi stops at the next
        // comma. A key that is not there gives 0.
        for (size_t at = 0; at + 1 < kitty_keys_.size(); at = kitty_keys_.find(',', at) + 1) {
            if (kitty_keys_[at] == name && kitty_keys_[at + 1] == '=')
                return std::atoi(kitty_keys_.c_str() + at + 2);
            if (kitty_keys_.find(',', at) == std::string::npos)
                break;
        }
        return 0;
    };
    std::string payload = base64_decode(kitty_payload_);
    // The added commas make the search match a whole field, also at either end of the keys.
    if (("," + kitty_keys_ + ",").find(",o=z,") != std::string::npos)
        payload = inflated(payload);
    // The cursor position is the one at the last piece. The final value is the length of the
    // base64 text as sent, before decoding and inflating.
    const KittyImage image{payload, key('f'), key('s'), key('v'), col_, row_, key('c'), key('r'),
                           kitty_payload_.size()};
    // A command without data, or one whose zlib stream fails to unpack, adds no image.
    if (!image.payload.empty())
        kitty_.push_back(image);
    // Both must be emptied here, as the next command stores its keys only when nothing is left
    // over.
    kitty_payload_.clear();
    kitty_keys_.clear();
}
