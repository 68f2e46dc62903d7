// A small terminal for the tests: it takes the bytes a program writes to its
// terminal (or what tmux capture-pane -e prints) and keeps what the screen
// shows, cell by cell with its colours, so a test can read the picture back.
// It knows what quilven's terminal display writes and what a VT-style
// terminal would do with it: text, cursor moves, colours (24-bit and the
// 256-colour palette), clearing, the alternate screen with the cursor saved
// and restored, cursor visibility, synchronised output; sixel images are
// painted as pixels over the cells; kitty images are kept as they came.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t DEFAULT_COLOUR = -1; // the terminal's own colour; others are 0xRRGGBB

struct ScreenCell {
    char32_t ch = U' ';
    int32_t fg = DEFAULT_COLOUR, bg = DEFAULT_COLOUR;
    bool operator==(const ScreenCell &) const = default;
};

struct KittyImage {
    std::string payload; // decoded: the pixels, or a file, as format says
    int format, w, h;    // its keys f, s and v: 24 for RGB pixels, w x h of them
    int col, row;        // the cell it was placed at
    int cols, rows;      // the cells it covers
    size_t sent;         // the payload's bytes as they came, in base64
};

class TerminalScreen {
public:
    TerminalScreen(int cols, int rows, int cell_w = 10, int cell_h = 20);

    void feed(const std::string &bytes);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    const ScreenCell &cell(int col, int row) const;
    std::string text(int row) const; // the characters of a row, trailing spaces cut
    bool alternate() const { return alternate_; }
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_col() const { return col_; }
    int cursor_row() const { return row_; }
    int frames() const { return frames_; } // synchronised updates begun
    // The main screen's cells, also while the alternate screen is shown.
    const std::vector<ScreenCell> &main_cells() const { return main_; }

    // The colour symbols as pixels, two per cell, top then bottom:
    // cols x 2 rows, DEFAULT_COLOUR where the cell has the terminal's own.
    std::vector<int32_t> half_block_pixels() const;
    // Sixel images painted so far, cols * cell_w x rows * cell_h, the
    // cells' pixels DEFAULT_COLOUR where no image went.
    const std::vector<int32_t> &image_pixels() const { return image_; }
    const std::vector<KittyImage> &kitty_images() const { return kitty_; }

private:
    void put(char32_t ch);
    void line_feed();
    void control(char final, const std::string &params);
    void select_graphic_rendition(const std::string &params);
    void mode(const std::string &params, bool on);
    void sixel(const std::string &body);
    void kitty(const std::string &body);
    std::vector<ScreenCell> &screen() { return alternate_ ? alt_ : main_; }

    int cols_, rows_, cell_w_, cell_h_;
    std::vector<ScreenCell> main_, alt_;
    std::vector<int32_t> image_;
    std::vector<KittyImage> kitty_;
    std::string kitty_payload_, kitty_keys_;
    int col_ = 0, row_ = 0;
    bool pending_wrap_ = false;
    int32_t fg_ = DEFAULT_COLOUR, bg_ = DEFAULT_COLOUR;
    bool alternate_ = false, cursor_visible_ = true;
    int saved_col_ = 0, saved_row_ = 0;
    int32_t saved_fg_ = DEFAULT_COLOUR, saved_bg_ = DEFAULT_COLOUR;
    int frames_ = 0;
    std::string pending_; // a sequence or character not yet complete
};
