// The precision view (key E) as a user meets it in the window: Xvfb, the
// keys through standard input (one a frame, so that each still setting's
// angle is known), the title and the picture read back from the server.
// For a table of still settings and each method, the count in the title is
// the one the test works out itself (exact_geometry.h), and the tint lies on
// exactly the pixels it gives, halfway to magenta or cyan over the card's
// colours; under a filter, the count and the tint stay the method's. The
// screenshots are the program's picture with the view on as with it off,
// and E works at every pace.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bmp_writer.h"
#include "expected_precision.h"
#include "live_program.h"
#include "png_reader.h"
#include "temp_files.h"
#include "window_card.h"
#include "x_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int TIMEOUT_S = 120;

const char *method_name(char method)
{
    return method == 'I' ? "I fixed point" : method == 'F' ? "F floating point" : "M mathematical";
}

class PrecisionWindow : public testing::Test {
protected:
    void SetUp() override
    {
        signal(SIGPIPE, SIG_IGN);
        folder_ = temp_path(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        write_bmp(folder_ + "/card.bmp", card_);
        program_ = std::make_unique<LiveProgram>(
            std::vector<std::string>{folder_ + "/card.bmp"},
            std::vector<std::string>{"DISPLAY=" + x_.display(), "WAYLAND_DISPLAY", "QUILVEN_VIDEO", "QUILVEN_ASPECT",
                                     "QUILVEN_SCALE", "QUILVEN_FULLSCREEN", "QUILVEN_PACE",
                                     "QUILVEN_SCREENSHOT=" + folder_ + "/last.png"},
            folder_);
        window_ = x_.wait_for_window("quilven", TIMEOUT_S);
        program_->type("x"); // the start key
        x_.wait_for_title(window_, "quilven - ", TIMEOUT_S);
        const WindowGeometry g = x_.geometry(window_);
        picture_ = {g.x, g.y, g.width, g.height};
    }

    // The title once want says yes to it.
    std::string title_when(const std::function<bool(const std::string &)> &want)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
        std::string title;
        while (!want(title = x_.name(window_))) {
            if (Clock::now() > deadline) {
                ADD_FAILURE() << "the title never came; the last: " << title;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return title;
    }

    // The title of a second that ran wholly with what the keys set: the
    // method named, the view on all of the second, and a count.
    std::string counted_title(char method)
    {
        return title_when([&](const std::string &t) {
            return t.starts_with(std::string("quilven - ") + method_name(method) + ", ") &&
                   t.find(", precision view on; ") != std::string::npos && count_in_title(t);
        });
    }

    // View-window pixels (and the columns right of it) the screen does not
    // show as the card's picture at s by method, tinted where marks say
    // (none: untinted); captured until there are none, or the time is up.
    int wrong_pixels(char method, Setting s, const std::vector<uint8_t> *marks)
    {
        const std::vector<int32_t> texels = texels_of(reference_positions(method, s.scale, s.angle));
        const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
        for (;;) {
            const ScreenCapture screen = x_.capture();
            int wrong = 0;
            for (int row = 0; row < 200; ++row)
                for (int col = 60; col < 320; ++col) {
                    const bool view = col < 260;
                    const size_t i = static_cast<size_t>(row * 200 + col - 60);
                    const int32_t texel = view ? texels[i] : NO_TEXEL;
                    const int k = texel == NO_TEXEL ? 0 : card_.pixels[static_cast<size_t>(texel)];
                    const int mark = view && marks ? (*marks)[i] : 0;
                    wrong += !near(sample(screen, picture_, col, row), tinted_colour(card_colour(k), mark));
                }
            if (wrong == 0 || Clock::now() > deadline)
                return wrong;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // The count of the title after the keys, for each method in turn, and
    // the tint on the screen, against the test's own.
    void expect_counted(const std::string &keys, Setting s, const char *methods = "IFM")
    {
        for (const char *m = methods; *m; ++m) {
            SCOPED_TRACE(std::string("keys ") + keys + ", " + method_name(*m) + ", " + describe(s));
            program_->type(std::string(1, *m));
            const std::string title = counted_title(*m);
            const std::optional<CountSaid> said = count_in_title(title);
            ASSERT_TRUE(said) << title;
            const Misses want = expected_misses(*m, s);
            EXPECT_EQ(count_differs(*said, want), "") << title;
            across_ += want.across;
            EXPECT_FALSE(said->before_filter) << title;
            EXPECT_EQ(wrong_pixels(*m, s, &want.marks), 0) << title;
            std::printf("%s: %s\n", keys.c_str(), title.c_str());
        }
    }

    int across_ = 0; // pixels counted across the edge, over every setting and method
    const IndexedImage card_ = window_card();
    XServer x_{1280, 1024};
    std::string folder_, window_;
    std::unique_ptr<LiveProgram> program_;
    Picture picture_{};
};

// Still settings after Y, Z, S, U and the arrows: angle 0 with positions on
// texel edges (Y; Down's scale 1.3), an eighth of a turn at scale 1 (U),
// Z's scale turned by S and U (Z's spin turns one frame first), Up's and
// Down's scales, and a quarter turn at scale 1.6, where the texture's
// edges cross the window and each method puts some pixels on the other
// side of them (the cyan tint).
TEST_F(PrecisionWindow, TheTitleCountsAndTheTintMarksWhatTheExactGeometryGives)
{
    program_->type("E");
    const char *table[] = {"Y", "YU", "ZS", "ZU", "Y^^", "ZSv", "Yvvvvvv", "YUUvvvvvvvvvvvv"};
    std::string typed;
    for (const char *keys : table) {
        program_->type(piped(keys));
        typed = keys;
        expect_counted(keys, setting_after(keys));
    }
    EXPECT_GT(across_, 0) << "no setting of the table has pixels across the edge";
    // Under a filter the count and the tint are the method's, before it:
    // the frame's picture itself is filtered, so only the title is read.
    program_->type("B");
    const std::string title = title_when([](const std::string &t) {
        return t.starts_with("quilven - M mathematical, grayscale bilinear, ") &&
               t.find(", precision view on; ") != std::string::npos && count_in_title(t);
    });
    const std::optional<CountSaid> said = count_in_title(title);
    ASSERT_TRUE(said) << title;
    EXPECT_TRUE(said->before_filter) << title;
    EXPECT_EQ(count_differs(*said, expected_misses('M', setting_after(typed))), "") << title;
    program_->type("\033");
    EXPECT_EQ(program_->wait(TIMEOUT_S), 1);
}

// F12 with the view on and with it off, and QUILVEN_SCREENSHOT at the end
// with it on: each the program's picture (the card at YU by F), untinted.
TEST_F(PrecisionWindow, ScreenshotsAreTheSameWithTheViewOnAsOff)
{
    const Setting s = setting_after("YU");
    program_->type(piped("YUFE"));
    counted_title('F');
    const Misses marks = expected_misses('F', s);
    ASSERT_GT(marks.off, 0);
    EXPECT_EQ(wrong_pixels('F', s, &marks.marks), 0);
    x_.key(window_, "F12");
    const PngImage on = wait_for_png(folder_ + "/quilven-0000.png");
    program_->type("E");
    title_when([](const std::string &t) { return t.find("precision") == std::string::npos; });
    EXPECT_EQ(wrong_pixels('F', s, nullptr), 0) << "E again: the picture without the tint";
    x_.key(window_, "F12");
    const PngImage off = wait_for_png(folder_ + "/quilven-0001.png");
    program_->type("E");
    counted_title('F');
    program_->type("\033");
    EXPECT_EQ(program_->wait(TIMEOUT_S), 1);
    const PngImage last = read_png(folder_ + "/last.png");

    const std::vector<int32_t> texels = texels_of(reference_positions('F', s.scale, s.angle));
    for (const PngImage *shot : {&on, &off, &last}) {
        const char *what = shot == &on ? "F12, view on" : shot == &off ? "F12, view off" : "QUILVEN_SCREENSHOT, view on";
        ASSERT_EQ(shot->pixels.size(), 64000u) << what;
        int different = 0, wrong = 0;
        for (int row = 0; row < 200; ++row)
            for (int col = 0; col < 320; ++col) {
                const size_t i = static_cast<size_t>(row * 320 + col);
                if (row >= 8 || col >= 48) // the frame rate's figure changes once a second
                    different += shot->pixels[i] != off.pixels[i];
                if (col >= 60 && col < 260) {
                    const int32_t texel = texels[static_cast<size_t>(row * 200 + col - 60)];
                    wrong += shot->pixels[i] != (texel == NO_TEXEL ? 0 : card_.pixels[static_cast<size_t>(texel)]);
                }
            }
        EXPECT_EQ(different, 0) << what << ": pixels that differ from the screenshot with the view off";
        EXPECT_EQ(wrong, 0) << what << ": view-window pixels that are not the card's at YU by F";
    }
}

// E at each pace, P cycling it: the count and the tint at the display's
// pace and at the 486's as unpaced; the title says the pace beside the
// view, and E again (pace off once more) takes both away.
TEST_F(PrecisionWindow, EWorksAtEveryPace)
{
    const Setting s = setting_after("YU");
    const Misses want = expected_misses('F', s);
    program_->type(piped("YUFE"));
    for (const char *pace : {"pace off", "paced to the display", "paced to the 486"}) {
        SCOPED_TRACE(pace);
        const std::string title = title_when([&](const std::string &t) {
            return t.starts_with("quilven - F floating point, no filter, ") &&
                   t.find(std::string(pace) + ", precision view on; ") != std::string::npos;
        });
        const std::optional<CountSaid> said = count_in_title(title);
        ASSERT_TRUE(said) << title;
        EXPECT_EQ(count_differs(*said, want), "") << title;
        EXPECT_EQ(wrong_pixels('F', s, &want.marks), 0) << title;
        program_->type("P");
    }
    program_->type("E"); // P has come round to pace off: the view off
    const std::string title = title_when([](const std::string &t) {
        return t.starts_with("quilven - F floating point, no filter, ") && t.ends_with(", pace off");
    });
    EXPECT_FALSE(count_in_title(title)) << title;
    EXPECT_EQ(wrong_pixels('F', s, nullptr), 0) << title;
    program_->type("\033");
    EXPECT_EQ(program_->wait(TIMEOUT_S), 1);
}

} // namespace
