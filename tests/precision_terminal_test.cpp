// The precision view (key E) in a real terminal: tmux, colour symbols in
// 24-bit colour, one cell for two pixels of the frame. After Y and U (an
// eighth of a turn at scale 1, still whatever the frames between the keys)
// and F, E puts the count on the status line, the one the test works out
// itself (exact_geometry.h), and tints exactly the pixels it gives; E
// again takes both away. The screenshot is the picture without the tint.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bmp_writer.h"
#include "expected_precision.h"
#include "png_reader.h"
#include "temp_files.h"
#include "terminal_screen.h"
#include "tmux_pane.h"
#include "window_card.h"

namespace {

constexpr int COLS = 320, ROWS = 101; // the picture's 100 rows of cells, and the status line

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int32_t rgb(const std::array<uint8_t, 3> &c) { return c[0] << 16 | c[1] << 8 | c[2]; }

TEST(PrecisionTerminal, TheStatusLineCountsAndTheCellsShowTheTint)
{
    const std::string bmp = temp_path("precision-card.bmp"), shot = temp_path("precision-terminal.png");
    const IndexedImage card = window_card();
    write_bmp(bmp, card);
    TmuxPane pane({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QUILVEN_VIDEO=terminal", "QUILVEN_TERMINAL=blocks",
                   "COLORTERM=truecolor", "QUILVEN_ASPECT=off", "QUILVEN_SLOW_LINK=whole", "QUILVEN_SCREENSHOT=" + shot,
                   QUILVEN_BINARY, bmp},
                  COLS, ROWS);
    const auto status_line = [&] {
        const std::string text = pane.text();
        const size_t last = text.find_last_not_of('\n');
        return text.substr(text.rfind('\n', last) + 1, last - text.rfind('\n', last));
    };
    const auto wait_for = [&](const std::function<bool(const std::string &)> &shown) {
        std::string line = status_line();
        for (int tries = 0; tries < 600 && !shown(line); ++tries) {
            pause_ms(100);
            line = status_line();
        }
        EXPECT_TRUE(shown(line)) << line;
        return line;
    };
    for (int tries = 0; tries < 300 && pane.text().find("Press any key") == std::string::npos; ++tries)
        pause_ms(100);
    for (const char *key : {"x", "y", "u", "f", "e"}) {
        pane.send_keys({key});
        pause_ms(300);
    }
    const Setting s = setting_after("YU");
    const Misses want = expected_misses('F', s);
    ASSERT_GT(want.off, 0);
    const std::vector<int32_t> texels = texels_of(reference_positions('F', s.scale, s.angle));
    // The cells' pixels in the view window not as the card at YU by F,
    // tinted where marks says (none: untinted), read until there are none.
    const auto wrong_pixels = [&](const std::vector<uint8_t> *marks) {
        int wrong = 0;
        for (int tries = 0; tries < 100; ++tries) {
            TerminalScreen screen(COLS, ROWS);
            screen.feed(pane.capture());
            const std::vector<int32_t> pixels = screen.half_block_pixels();
            wrong = 0;
            for (int row = 0; row < 200; ++row)
                for (int col = 60; col < 260; ++col) {
                    const size_t i = static_cast<size_t>(row * 200 + col - 60);
                    const int k = texels[i] == NO_TEXEL ? 0 : card.pixels[static_cast<size_t>(texels[i])];
                    const int32_t colour = rgb(tinted_colour(card_colour(k), marks ? (*marks)[i] : 0));
                    wrong += pixels[static_cast<size_t>(row * COLS + col)] != colour;
                }
            if (wrong == 0)
                break;
            pause_ms(100);
        }
        return wrong;
    };

    const std::string counted = wait_for([](const std::string &line) {
        return line.starts_with("F floating point, no filter, ") &&
               line.find(", precision view on; ") != std::string::npos && count_in_title(line);
    });
    const std::optional<CountSaid> said = count_in_title(counted);
    ASSERT_TRUE(said) << counted;
    EXPECT_EQ(count_differs(*said, want), "") << counted;
    EXPECT_EQ(wrong_pixels(&want.marks), 0) << counted;
    std::string title = pane.query("#{pane_title}");
    EXPECT_TRUE(title.starts_with("quilven - F floating point") && count_in_title(title)) << title;

    pane.send_keys({"e"});
    const std::string plain = wait_for([](const std::string &line) {
        return line.starts_with("F floating point, no filter, ") && line.find("precision") == std::string::npos;
    });
    EXPECT_FALSE(count_in_title(plain)) << plain;
    EXPECT_EQ(wrong_pixels(nullptr), 0) << plain;

    pane.send_keys({"e"});
    wait_for([](const std::string &line) { return line.find(", precision view on; ") != std::string::npos; });
    pane.send_keys({"Escape"});
    ASSERT_EQ(pane.wait_exit(), 1) << pane.text();
    const PngImage last = read_png(shot);
    int wrong = 0;
    for (int row = 0; row < 200; ++row)
        for (int col = 60; col < 260; ++col) {
            const int32_t texel = texels[static_cast<size_t>(row * 200 + col - 60)];
            wrong += last.pixels[static_cast<size_t>(row * 320 + col)] !=
                     (texel == NO_TEXEL ? 0 : card.pixels[static_cast<size_t>(texel)]);
        }
    EXPECT_EQ(wrong, 0) << "the screenshot with the view on is the picture, untinted";
}

} // namespace
