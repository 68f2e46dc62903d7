// The keyboard's buffer holds 15 keys, as the PC's BIOS buffer does: keys
// beyond it are dropped, ESC always gets in, and an extended key goes in and
// out whole. A terminal flooding the program with keys costs it no memory,
// and ESC after the flood still ends the run at once, at every pace.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/machine/key_queue.h"
#include "process_memory.h"
#include "pty_session.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<int> taken()
{
    std::vector<int> codes;
    while (key_queue_waiting())
        codes.push_back(key_queue_take());
    return codes;
}

std::vector<int> plus(std::vector<int> codes, const std::vector<int> &more)
{
    codes.insert(codes.end(), more.begin(), more.end());
    return codes;
}

void push_letters(int n)
{
    for (int i = 0; i < n; ++i)
        key_queue_push('N');
}

const std::vector<int> FULL(KEY_BUFFER_KEYS, 'N');

TEST(KeyBuffer, HoldsFifteenKeysAndDropsTheRest)
{
    push_letters(40);
    EXPECT_EQ(taken(), FULL);
}

TEST(KeyBuffer, EscGetsIntoAFullBufferOnce)
{
    push_letters(KEY_BUFFER_KEYS);
    key_queue_push(27);
    key_queue_push(27); // the place kept for ESC is taken: one is enough
    key_queue_push('N');
    EXPECT_EQ(taken(), plus(FULL, {27}));
}

TEST(KeyBuffer, AnExtendedKeyIsOneKeyAndNeverSplit)
{
    push_letters(KEY_BUFFER_KEYS - 1);
    key_queue_push_extended(72); // the fifteenth key: both codes
    key_queue_push_extended(80); // no room: neither code
    EXPECT_EQ(taken(), plus(std::vector<int>(KEY_BUFFER_KEYS - 1, 'N'), {0, 72}));

    // The place kept for ESC takes no extended key, not even Alt+] (0, 27).
    push_letters(KEY_BUFFER_KEYS);
    key_queue_push_extended(27);
    EXPECT_EQ(taken(), FULL);
}

// More than the keys allowed ahead of an ESC: all of them are dropped.
TEST(KeyBuffer, SkippingToEscDropsTheKeysAheadOfItButNoHalfKey)
{
    key_queue_push('N');
    key_queue_push_extended(27); // Alt+]: no ESC
    key_queue_push(27);
    key_queue_push('Y');
    key_queue_skip_to_esc(1);
    EXPECT_EQ(taken(), (std::vector<int>{27, 'Y'}));

    key_queue_push('N');
    key_queue_push_extended(72);
    key_queue_push(27);
    key_queue_skip_to_esc(2); // two may wait ahead of it: they stay
    EXPECT_EQ(taken(), (std::vector<int>{'N', 0, 72, 27}));

    key_queue_push_extended(72);
    key_queue_push(27);
    EXPECT_EQ(key_queue_take(), 0);
    key_queue_skip_to_esc(0); // the Up arrow's 72 is still to come
    EXPECT_EQ(taken(), (std::vector<int>{72, 27}));

    key_queue_push('N');
    key_queue_skip_to_esc(0); // no ESC: nothing dropped
    EXPECT_EQ(taken(), std::vector<int>{'N'});
}

const char PROMPT[] = "Press any key (except ESC) to start...";
const char CLOSING[] = "Psst. Testing out";

// Seconds of N's typed as fast as the terminal takes them, then ESC. The
// program's memory stays as it was at the flood's start, and the run ends
// within half a second of ESC (a second more for a loaded machine), when a
// frame takes 14 ms (the display's pace) and when it takes 143 ms (F at the
// 486's pace), 15 keys waiting ahead of ESC being two seconds of the latter.
TEST(KeyBuffer, TerminalFloodCostsNoMemoryAndEscStillEndsTheRun)
{
    const struct {
        const char *pace, *method;
    } cases[] = {{"display", "I"}, {"486", "F"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("QUILVEN_PACE=") + c.pace + ", method " + c.method);
        PtyStart start;
        start.env = {std::string("QUILVEN_PACE=") + c.pace};
        PtySession s(start);
        ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
        s.type(std::string("x") + c.method);
        s.read_for(500);
        const std::string flood(4096, 'N');
        const auto flood_start = Clock::now();
        while (Clock::now() - flood_start < std::chrono::milliseconds(500))
            s.type(flood);
        const long before = resident_kb(s.program());
        while (Clock::now() - flood_start < std::chrono::seconds(4))
            s.type(flood);
        const long after = resident_kb(s.program());
        EXPECT_LT(after - before, 512) << before << " kB after 0.5 s of the flood, " << after << " kB after 4 s";

        const auto esc = Clock::now();
        s.type("\033");
        const int status = s.wait_exit(30);
        const std::chrono::duration<double> took = Clock::now() - esc;
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_LT(took.count(), 1.5) << "seconds from ESC to the end";
        EXPECT_NE(s.output.find(CLOSING), std::string::npos);
    }
}

} // namespace
