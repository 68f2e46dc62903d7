// How a display gets the screen: the hand-off between the program's thread
// and a display's, step by step and then with both threads at full speed
// (this suite also runs under ThreadSanitizer: make test-tsan), and the
// keyboard queue that a display's thread fills while the program reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/machine/key_queue.h"
#include "platform/host/scanout.h"
#include "platform/machine/vga.h"
#include "platform/services/keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The display's side: what it holds and how far it has seen.
struct Display {
    ScreenCopy copy;
    uint64_t seen = 0;

    bool take_now(Scanout &screen) { return screen.take(copy, seen, Clock::now()); }
};

void fill_frame(uint8_t value) { std::memset(vga::frame_buffer(), value, vga::FRAME_BYTES); }

void set_dac0(uint8_t red)
{
    vga::port_write(0x3C8, 0);
    for (const uint8_t v : {red, uint8_t{0}, uint8_t{0}})
        vga::port_write(0x3C9, v);
}

TEST(Scanout, AFrameIsHandedOverOnlyWhenAskedAndOnlyOnceAnAsk)
{
    Scanout screen;
    Display display;
    ASSERT_TRUE(display.take_now(screen)) << "the power-on screen";
    EXPECT_EQ(display.copy.mode, vga::MODE_TEXT);

    screen.set_mode(vga::MODE_13H); // a mode set is handed over at once
    ASSERT_TRUE(display.take_now(screen));
    EXPECT_EQ(display.copy.mode, vga::MODE_13H);
    EXPECT_EQ(display.copy.frame[0], 0);

    fill_frame(7);
    screen.frame_end(); // nobody asked: nothing handed over
    EXPECT_FALSE(display.take_now(screen)) << "a frame nobody asked for";
    // That take asked; the next frame end answers it, and only it.
    fill_frame(8);
    set_dac0(33);
    screen.frame_end();
    fill_frame(9);
    screen.frame_end();
    const uint64_t before = display.seen;
    ASSERT_TRUE(display.take_now(screen));
    EXPECT_EQ(display.seen, before + 1);
    EXPECT_EQ(display.copy.frame[0], 8);
    EXPECT_EQ(display.copy.frame[vga::FRAME_BYTES - 1], 8);
    EXPECT_EQ(display.copy.dac.rgb[0][0], 33);

    screen.set_title("I fixed point, no filter, 12 fps");
    fill_frame(10);
    screen.last_picture(); // power-off: the screen as it is, unasked
    ASSERT_TRUE(display.take_now(screen));
    EXPECT_EQ(display.copy.frame[0], 10);
    EXPECT_EQ(display.copy.title, "I fixed point, no filter, 12 fps");

    // In text mode every print is handed over as it is made.
    screen.set_mode(vga::MODE_TEXT);
    ASSERT_TRUE(display.take_now(screen));
    screen.write_text("Hi\n", 3);
    ASSERT_TRUE(display.take_now(screen));
    EXPECT_EQ(std::string(display.copy.text.cells[0], 3), "Hi ");
    EXPECT_EQ(display.copy.text.row, 1);
    EXPECT_FALSE(display.take_now(screen)) << "no print, nothing new";
}

// An overlay: the program asks whether a display waits for the frame, and
// hands its routine and data only then. The frame end after a no hands
// over nothing, though the display asked meanwhile; the one after a yes
// hands the frame over with the data, and the display's take runs the
// routine on the display's thread: a tint per pixel and the words after
// the title. The frame stays as the program drew it, and a frame without
// an overlay has none.
std::atomic<std::thread::id> routine_thread;

std::string mark_pixels(const uint8_t *data, size_t size, uint8_t *tint)
{
    routine_thread = std::this_thread::get_id();
    for (size_t i = 0; i < size; ++i)
        tint[data[i]] = i % 2 ? TINT_SECOND : TINT_FIRST;
    return std::to_string(size) + " pixels marked";
}

TEST(Scanout, AnOverlayGoesWithTheFrameItWasHandedForAndIsMadeOnTheDisplaysThread)
{
    Scanout screen;
    screen.set_mode(vga::MODE_13H);
    screen.set_title("I fixed point");
    Display display;
    ASSERT_TRUE(display.take_now(screen));

    fill_frame(5);
    EXPECT_FALSE(screen.wants_frame()) << "nobody has asked yet";
    EXPECT_FALSE(display.take_now(screen)); // asks now, for a frame whose end said no
    screen.frame_end();
    EXPECT_FALSE(display.take_now(screen)) << "the frame after a no";

    fill_frame(6);
    ASSERT_TRUE(screen.wants_frame());
    static const uint8_t marked[] = {3, 200};
    screen.hand_overlay(mark_pixels, marked, sizeof marked);
    screen.frame_end();
    std::thread monitor([&] { EXPECT_TRUE(display.take_now(screen)); });
    const std::thread::id monitor_id = monitor.get_id();
    monitor.join();
    EXPECT_EQ(routine_thread.load(), monitor_id);
    EXPECT_EQ(display.copy.frame[3], 6);
    ASSERT_EQ(display.copy.overlay.tint.size(), static_cast<size_t>(vga::FRAME_BYTES));
    EXPECT_EQ(std::count(display.copy.overlay.tint.begin(), display.copy.overlay.tint.end(), TINT_NONE),
              vga::FRAME_BYTES - 2);
    EXPECT_EQ(display.copy.overlay.tint[3], TINT_FIRST);
    EXPECT_EQ(display.copy.overlay.tint[200], TINT_SECOND);
    EXPECT_EQ(display_title(display.copy), "quilven - I fixed point; 2 pixels marked");
    EXPECT_TRUE(std::all_of(display.copy.frame.begin(), display.copy.frame.end(), [](uint8_t v) { return v == 6; }));

    // The next frame, whose end nobody asked about: as ever, and no overlay.
    fill_frame(7);
    EXPECT_FALSE(display.take_now(screen));
    screen.frame_end();
    ASSERT_TRUE(display.take_now(screen));
    EXPECT_EQ(display.copy.frame[0], 7);
    EXPECT_TRUE(display.copy.overlay.tint.empty());
    EXPECT_EQ(display_title(display.copy), "quilven - I fixed point");
}

// The display waits for what it asked for, until its refresh is over.
TEST(Scanout, TakeWaitsForTheNextFrameEndUntilItsDeadline)
{
    Scanout screen;
    screen.set_mode(vga::MODE_13H);
    Display display;
    ASSERT_TRUE(display.take_now(screen));
    const auto start = Clock::now();
    EXPECT_FALSE(screen.take(display.copy, display.seen, start + 30ms));
    EXPECT_GE(Clock::now() - start, 30ms);

    std::atomic<bool> taken{false};
    std::thread monitor([&] { taken = screen.take(display.copy, display.seen, Clock::now() + 60s); });
    // Frames end until the monitor has its one.
    while (!taken) {
        fill_frame(5);
        screen.frame_end();
        std::this_thread::sleep_for(1ms);
    }
    monitor.join();
    EXPECT_EQ(display.copy.frame[0], 5);
}

// The program writes frames flat out, each one colour through and through
// with the DAC entry to match, while a display takes them as fast as it can:
// every frame it gets is whole.
TEST(Scanout, EveryFrameTakenIsWholeWhileBothThreadsRun)
{
    Scanout screen;
    set_dac0(0); // the mode set's blank frame is one of the frames taken
    screen.set_mode(vga::MODE_13H);
    std::atomic<bool> done{false};
    int torn = 0, taken = 0;
    std::thread monitor([&] {
        Display display;
        while (!done) {
            if (!screen.take(display.copy, display.seen, Clock::now() + 5ms))
                continue;
            ++taken;
            const uint8_t first = display.copy.frame[0];
            const bool whole = std::all_of(display.copy.frame.begin(), display.copy.frame.end(),
                                           [&](uint8_t v) { return v == first; });
            if (!whole || display.copy.dac.rgb[0][0] != first % 64)
                ++torn;
        }
    });
    const auto end = Clock::now() + 500ms;
    for (unsigned n = 0; Clock::now() < end; ++n) {
        const auto value = static_cast<uint8_t>(n);
        fill_frame(value);
        set_dac0(value % 64);
        screen.frame_end();
    }
    done = true;
    monitor.join();
    EXPECT_GT(taken, 10);
    EXPECT_EQ(torn, 0);
}

// A display's thread pushes keys while the program reads them, in order.
// Standard input is a pipe that stays open, so every key is the pusher's.
// It types a buffer's worth at a time, once the last has been read, so that
// none finds the buffer full.
TEST(KeyQueue, KeysPushedFromAnotherThreadArriveInOrder)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(dup2(pipe_ends[0], STDIN_FILENO), STDIN_FILENO);
    setenv("QUILVEN_VIDEO", "none", 1);
    constexpr int KEYS = 20000;
    std::thread source([] {
        for (int i = 0; i < KEYS; ++i) {
            while (i % KEY_BUFFER_KEYS == 0 && key_queue_waiting())
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            key_queue_push(static_cast<unsigned char>(i % 251));
        }
    });
    int out_of_order = 0;
    for (int i = 0; i < KEYS; ++i)
        if (getch() != i % 251)
            ++out_of_order;
    source.join();
    EXPECT_EQ(out_of_order, 0);
    EXPECT_EQ(kbhit(), 0);
    close(pipe_ends[1]);
}

} // namespace
