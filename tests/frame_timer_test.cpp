// The frame timer and the emulated PC's timer hardware: the handler's counts
// tick by tick, installing and restoring, the PIT's rate against the clock,
// and the timer's end with the process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "display/frame_timer.h"
#include "platform/machine/interrupt_vectors.h"
#include "platform/host/pc.h"
#include "platform/machine/pic.h"
#include "platform/machine/pit.h"
#include "platform/machine/port_bus.h"
#include "platform/services/ports.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr unsigned USER_TIMER = 0x1C;

std::atomic<int> previous_calls{0};
void previous_handler() { ++previous_calls; }

void program_pit(uint8_t low, uint8_t high)
{
    outp(0x43, 0x34);
    outp(0x40, low);
    outp(0x40, high);
}

// Every test leaves vector 1Ch and the PIT as it found them: the power-on
// handler and the standard rate.
class FrameTimer : public testing::Test {
protected:
    void SetUp() override { found_ = dos_getvect(USER_TIMER); }
    void TearDown() override
    {
        program_pit(0, 0);
        dos_setvect(USER_TIMER, found_);
    }

    // Counts from 0, the previous handler a counting one, and the PIT stopped
    // (a command without its divisor stops the count), so that every tick
    // comes from the test.
    static void hook_for_direct_ticks()
    {
        outp(0x43, 0x34);
        BIOS_ticks = 0;
        second_ticks = 0;
        second_flag = 0;
        previous_calls = 0;
        prev_int_1c = code_address(previous_handler);
        dos_setvect(USER_TIMER, code_address(timerhandler));
    }

    FarAddress found_;
};

TEST_F(FrameTimer, PowerOnHandlerDoesNothing)
{
    EXPECT_NE(found_, code_address(timerhandler));
    outp(0x43, 0x34);
    const uint64_t eoi = pic::end_of_interrupts();
    raise_interrupt(USER_TIMER);
    EXPECT_EQ(pic::end_of_interrupts(), eoi);
}

TEST_F(FrameTimer, TicksArePassedOnSecondsMarkedAndInterruptsEnded)
{
    hook_for_direct_ticks();
    // Six additions of 11931 are the first to reach 65536, so every sixth
    // tick is passed on. Marks every 100 ticks, except that tick 300 is
    // passed on and its mark falls on 301.
    std::set<int> marks = {100, 200};
    for (int tick = 301; tick <= 1200; tick += 100)
        marks.insert(tick);
    int last_mark = 0;
    for (int tick = 1; tick <= 1200; ++tick) {
        const uint64_t eoi = pic::end_of_interrupts();
        const int previous = previous_calls;
        raise_interrupt(USER_TIMER);
        const bool passed = tick % 6 == 0;
        const bool marked = marks.count(tick) == 1;
        if (marked)
            last_mark = tick;
        ASSERT_EQ(previous_calls - previous, passed ? 1 : 0) << "tick " << tick;
        ASSERT_EQ(pic::end_of_interrupts() - eoi, passed ? 0u : 1u) << "tick " << tick;
        ASSERT_EQ(BIOS_ticks, 11931 * (tick % 6)) << "tick " << tick;
        ASSERT_EQ(second_ticks, tick - last_mark) << "tick " << tick;
        ASSERT_EQ(second_flag, marked ? 1 : 0) << "tick " << tick;
        second_flag = 0; // as the frame loop does
    }
}

TEST_F(FrameTimer, FlagNobodyClearsStaysSetWhileMarksGoOn)
{
    hook_for_direct_ticks();
    const struct {
        int tick, second_ticks, flag;
    } expected[] = {{99, 99, 0}, {100, 0, 1}, {150, 50, 1}, {200, 0, 1}, {250, 50, 1}};
    int tick = 0;
    for (const auto &e : expected) {
        while (tick < e.tick) {
            raise_interrupt(USER_TIMER);
            ++tick;
        }
        EXPECT_EQ(second_ticks, e.second_ticks) << "tick " << tick;
        EXPECT_EQ(second_flag, e.flag) << "tick " << tick;
    }
}

std::vector<PortWrite> timer_writes(const std::vector<PortWrite> &writes)
{
    std::vector<PortWrite> timer;
    for (const PortWrite &w : writes)
        if (w.first == 0x40 || w.first == 0x43)
            timer.push_back(w);
    return timer;
}

TEST_F(FrameTimer, RestoreGivesBackTheVectorFoundAndTheStandardRate)
{
    // Whatever was there before: the power-on handler, or one of the test's.
    for (const FarAddress before : {found_, code_address(previous_handler)}) {
        dos_setvect(USER_TIMER, before);
        port_trace_start();
        change_timer();
        EXPECT_EQ(prev_int_1c, before);
        EXPECT_EQ(dos_getvect(USER_TIMER), code_address(timerhandler));
        EXPECT_EQ(pit::divisor(), 11931u);
        std::this_thread::sleep_for(50ms);
        restore_timer();
        const std::vector<PortWrite> expected = {{0x43, 0x34}, {0x40, 0x9B}, {0x40, 0x2E},
                                                 {0x43, 0x34}, {0x40, 0x00}, {0x40, 0x00}};
        EXPECT_EQ(timer_writes(port_trace_take()), expected);
        EXPECT_EQ(dos_getvect(USER_TIMER), before);
        EXPECT_EQ(pit::divisor(), 65536u);

        // From here on no tick reaches the handler.
        const int32_t bios_ticks = BIOS_ticks, ticks = second_ticks;
        std::this_thread::sleep_for(150ms);
        EXPECT_EQ(BIOS_ticks, bios_ticks);
        EXPECT_EQ(second_ticks, ticks);
    }
}

// Tick times, taken on the timer's thread. Each tick also takes 3 ms of the
// thread's time, a heavily loaded machine: a timer that counted each period
// from the end of the last tick would run 30 % slow.
constexpr int TIMED_PERIODS = 300;
std::atomic<int> timed_ticks{0};
std::atomic<Clock::rep> tick_times[TIMED_PERIODS + 1];

void timed_handler()
{
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const int n = timed_ticks++;
    if (n <= TIMED_PERIODS)
        tick_times[n] = now;
    std::this_thread::sleep_for(3ms);
}

TEST_F(FrameTimer, PitTicksAtItsInputClockOverTheDivisorWithoutDrift)
{
    dos_setvect(USER_TIMER, code_address(timed_handler));
    program_pit(0x9B, 0x2E);
    const Clock::time_point give_up = Clock::now() + 20s;
    while (timed_ticks <= TIMED_PERIODS && Clock::now() < give_up)
        std::this_thread::sleep_for(10ms);
    program_pit(0, 0);
    ASSERT_GT(timed_ticks, TIMED_PERIODS);

    // The period as the slope of the tick times fitted to a line, which a
    // tick thread woken late now and then on a loaded machine moves far less
    // than it moves the first tick or the last: 11931 input clocks, 9.9993 ms.
    double mean_n = TIMED_PERIODS / 2.0, mean_t = 0;
    std::vector<double> t(TIMED_PERIODS + 1);
    for (int n = 0; n <= TIMED_PERIODS; ++n) {
        t[n] = std::chrono::duration<double>(Clock::duration(tick_times[n] - tick_times[0])).count();
        mean_t += t[n] / (TIMED_PERIODS + 1);
    }
    double covariance = 0, variance = 0;
    for (int n = 0; n <= TIMED_PERIODS; ++n) {
        covariance += (n - mean_n) * (t[n] - mean_t);
        variance += (n - mean_n) * (n - mean_n);
    }
    const double period = covariance / variance, expected = 11931.0 / 1193182.0;
    EXPECT_NEAR(period, expected, 0.03 * expected);
}

// A PIT driven by polls, as on a host without threads: each poll raises,
// on the polling thread, every tick due since the divisor went in, however
// irregular the polls, so the count follows the time line exactly.
std::thread::id polling_thread;
int polled_ticks = 0;
void polled_handler()
{
    if (std::this_thread::get_id() == polling_thread) // not the PC's own timer thread
        ++polled_ticks;
}

TEST_F(FrameTimer, PolledPitRaisesEveryTickDueAtEachPoll)
{
    Pit polled{Pit::Drive::POLLS};
    polling_thread = std::this_thread::get_id();
    dos_setvect(USER_TIMER, code_address(polled_handler));
    polled.port_write(0x43, 0x34);
    polled.port_write(0x40, 0x9B);
    const Clock::time_point load_before = Clock::now();
    polled.port_write(0x40, 0x2E); // 11931: about 100 ticks a second
    const Clock::time_point load_after = Clock::now();
    const auto due = [](Clock::duration since) {
        return static_cast<int>(std::chrono::duration<double>(since).count() * 1193182.0 / 11931.0);
    };
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(i % 5 == 0 ? 97ms : 3ms); // now and then a long gap
        const Clock::time_point before = Clock::now();
        polled.raise_due_ticks();
        const Clock::time_point after = Clock::now();
        ASSERT_GE(polled_ticks, due(before - load_after)) << "poll " << i;
        ASSERT_LE(polled_ticks, due(after - load_before)) << "poll " << i;
    }
    EXPECT_GT(polled_ticks, 100); // over 1.2 s
}

// The whole timer as the frame loop meets it: the loop polls and clears the
// flag from its own thread while the ticks raise it on the timer's. Each
// mark came between the poll that saw it and the one before, so a poll
// woken late on a loaded machine widens the span the mark may lie in
// rather than moving it.
TEST_F(FrameTimer, SecondMarksReachAPollingLoopAboutOnceASecond)
{
    second_flag = 0; // not a mark left over from an earlier test
    change_timer();
    struct Mark {
        Clock::time_point after, by; // the poll before, the poll that saw it
    };
    std::vector<Mark> marks;
    Clock::time_point last_poll = Clock::now();
    const Clock::time_point end = last_poll + 3500ms;
    while (last_poll < end) {
        const Clock::time_point now = Clock::now();
        if (second_flag) {
            marks.push_back({last_poll, now});
            second_flag = 0;
        }
        last_poll = now;
        std::this_thread::sleep_for(1ms);
    }
    restore_timer();

    // Marks 100 ticks apart, once 101: 0.99993 s or 1.00993 s. The margin is
    // for the timer's own thread woken late on a loaded machine (its rate is
    // held to 3 % above).
    ASSERT_GE(marks.size(), 3u);
    ASSERT_LE(marks.size(), 4u);
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    for (size_t i = 1; i < marks.size(); ++i) {
        const double least = seconds(marks[i].after - marks[i - 1].by);
        const double most = seconds(marks[i].by - marks[i - 1].after);
        EXPECT_TRUE(least <= 1.005 + 0.1 && most >= 1.005 - 0.1)
            << "mark " << i << " came " << least << " to " << most << " s after the one before";
    }
}

// exit() while the timer runs at full rate into the program's handler: the PC
// stops the timer's thread on the way out, so the process ends with its own
// status and nothing of the timer is left running.
TEST(FrameTimerDeathTest, ExitWhileTheTimerRunsEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            change_timer();
            std::this_thread::sleep_for(100ms);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

} // namespace
