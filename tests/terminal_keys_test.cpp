// Terminal input becomes the PC's key codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/key_card.h"
#include "platform/machine/key_queue.h"
#include "platform/services/keyboard.h"
#include "platform/host/stdin/stdin_keys.h"

namespace {

// Standard input becomes a pipe that stays open and empty, so the queue
// holds only what a test translates.
class QuietStdin : public testing::Environment {
public:
    void SetUp() override
    {
        setenv("QUILVEN_VIDEO", "none", 1);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        dup2(fds[0], 0);
        writer_ = fds[1];
    }

private:
    int writer_ = -1;
};
const auto *const quiet = testing::AddGlobalTestEnvironment(new QuietStdin);

std::vector<int> drain()
{
    std::vector<int> codes;
    while (kbhit())
        codes.push_back(getch());
    return codes;
}

TEST(TerminalKeys, SequencesBecomePcCodes)
{
    struct Case {
        const char *bytes;
        std::vector<int> codes;
    } cases[] = {
        {"aZ9 ", {'a', 'Z', '9', ' '}},
        {"\x7f\x08\r\t", {8, 8, 13, 9}},
        {"\033[A\033[B\033[D\033[C", {0, 72, 0, 80, 0, 75, 0, 77}},
        {"\033OA\033OD", {0, 72, 0, 75}},
        {"\033[1;5A\033[1;5B\033[1;5D\033[1;5C", {0, 141, 0, 145, 0, 115, 0, 116}},
        {"\033OQ\033OS\033[15~\033[21~", {0, 60, 0, 62, 0, 63, 0, 68}},
        {"\033[[B\033[[E", {0, 60, 0, 63}},
        {"\033[H\033[F\033[2~\033[3~\033[5~\033[6~", {0, 71, 0, 79, 0, 82, 0, 83, 0, 73, 0, 81}},
        {"\033[23~\033[24~x", {0, 133, 0, 134, 'x'}}, // F11, F12
        {"\033[99~\033[5Zx", {'x'}},                  // no PC key: consumed whole
        // ESC and a key at once: Alt with it, as the PC codes it (Alt+Enter has none)
        {"\033x\033A\0331\0330\033=", {0, 45, 0, 30, 0, 120, 0, 129, 0, 131}},
        {"\033\x7f\033\t\033]\033/", {0, 14, 0, 165, 0, 27, 0, 53}},
        {"\033\r\033\n\033~q", {'q'}},
        {"\033\033", {27, 27}},
        // the terminal's answers to the display's questions are no keys
        {"\033[?62;4;22c\033_Gi=31;OK\033\\\033[6;20;10ta", {'a'}},
    };
    for (const Case &c : cases) {
        TerminalInput input{c.bytes};
        translate_terminal_keys(input, true);
        EXPECT_FALSE(input.unfinished()) << c.bytes;
        EXPECT_EQ(drain(), c.codes) << "input " << testing::PrintToString(std::string(c.bytes));
    }
}

// F1, however the terminal sends it, is the displays' key: each shows or
// hides the key card, and none reaches the buffer (no 0 and 59).
TEST(TerminalKeys, F1ShowsAndHidesTheKeyCardAndQueuesNothing)
{
    for (const char *f1 : {"\033OP", "\033[11~", "\033[[A", "\033[1;2P"}) {
        const bool before = key_card_shown();
        TerminalInput input{std::string("a") + f1 + "b"};
        translate_terminal_keys(input, true);
        EXPECT_EQ(drain(), (std::vector<int>{'a', 'b'})) << testing::PrintToString(std::string(f1));
        EXPECT_EQ(key_card_shown(), !before) << testing::PrintToString(std::string(f1));
    }
}

TEST(TerminalKeys, UnfinishedSequenceWaitsUnlessNothingMoreComes)
{
    TerminalInput input{"q\033[1;"};
    translate_terminal_keys(input, false);
    EXPECT_EQ(input.pending, "\033[1;");
    input.pending += "5A";
    translate_terminal_keys(input, false);
    EXPECT_EQ(drain(), (std::vector<int>{'q', 0, 141}));

    TerminalInput lone{"\033"};
    translate_terminal_keys(lone, false);
    EXPECT_EQ(lone.pending, "\033");
    translate_terminal_keys(lone, true); // the wait ran out: a lone ESC
    EXPECT_EQ(drain(), std::vector<int>{27});
}

TEST(TerminalKeys, AnswersGoToTheirOwnPlace)
{
    // Device attributes longer than any key's sequence are still an answer.
    const std::string attributes = "\033[?65;1;2;4;6;9;15;16;17;18;21;22;28;29c";
    TerminalInput input{"k\033_Gi=31;OK\033\\\033[6;18;9t" + attributes + "\033[A"};
    input.replies.expect();
    translate_terminal_keys(input, false);
    EXPECT_FALSE(input.unfinished());
    EXPECT_EQ(input.replies.take(), "\033_Gi=31;OK\033\\\033[6;18;9t" + attributes);
    EXPECT_EQ(drain(), (std::vector<int>{'k', 0, 72}));

    // An answer cut short by the wait running out is dropped whole, never typed.
    TerminalInput cut{"\033_Gi=31;O"};
    translate_terminal_keys(cut, false);
    EXPECT_EQ(cut.pending, "\033_Gi=31;O");
    translate_terminal_keys(cut, true);
    EXPECT_FALSE(cut.unfinished());
    EXPECT_TRUE(drain().empty());
}

// Answers are kept only while a question waits for them, and no more than
// the bound then: a flood of answer-shaped input keeps nothing once the
// answers have been taken, and nothing before a question is asked.
TEST(TerminalKeys, AnswersAreKeptOnlyWhileAQuestionWaits)
{
    const std::string answer = "\033[?62;4c", report = "\033[8;24;80t", command = "\033_Gi=1;OK\033\\";
    std::string flood;
    for (int i = 0; i < 2000; ++i)
        flood += answer + report + command + "k";
    // Of the 2000 k's, those the key buffer holds: the rest are dropped, as
    // the PC drops keys typed into a full buffer.
    const std::vector<int> kept_keys(KEY_BUFFER_KEYS, 'k');
    TerminalInput input{flood};
    translate_terminal_keys(input, false);
    EXPECT_TRUE(input.replies.kept().empty()); // nothing asked yet
    EXPECT_EQ(drain(), kept_keys);

    input.replies.expect();
    input.pending = answer + flood;
    translate_terminal_keys(input, false);
    EXPECT_EQ(input.replies.kept().substr(0, answer.size()), answer);
    EXPECT_LE(input.replies.kept().size(), TerminalReplies::MAX_KEPT);
    EXPECT_GT(input.replies.kept().size(), TerminalReplies::MAX_KEPT - command.size());
    input.replies.take();
    drain();

    input.pending = flood; // after the answers were taken
    translate_terminal_keys(input, false);
    EXPECT_TRUE(input.replies.kept().empty());
    EXPECT_EQ(drain(), kept_keys);
}

// A sequence that goes on far beyond any key's, arriving 64 bytes at a time
// as the keyboard reads it: what is kept stays small, nothing of it becomes a
// key, and the keys after its final byte come through.
TEST(TerminalKeys, SequenceLongerThanAnyKeyIsDroppedWhole)
{
    TerminalInput input{"a\033["};
    size_t most_kept = 0;
    for (int chunk = 0; chunk < 25000; ++chunk) {
        input.pending += std::string(32, '1') + std::string(32, ';');
        translate_terminal_keys(input, false);
        most_kept = std::max(most_kept, input.pending.size());
    }
    EXPECT_LT(most_kept, 80u);
    input.pending += "A\033[1;5Az";
    translate_terminal_keys(input, false);
    EXPECT_EQ(drain(), (std::vector<int>{'a', 0, 141, 'z'}));

    // Cut off by the wait instead, it leaves the next key alone.
    TerminalInput cut{"\033[" + std::string(40, '2')};
    translate_terminal_keys(cut, false);
    translate_terminal_keys(cut, true);
    EXPECT_FALSE(cut.unfinished());
    cut.pending += 'x';
    translate_terminal_keys(cut, false);
    EXPECT_EQ(drain(), std::vector<int>{'x'});
}

// An answer cut short, then a key at once: the ESC that starts the key ends
// what came before it, which a terminal never puts inside a sequence, so the
// key is typed and the cut-short part is no key.
TEST(TerminalKeys, AnEscAfterACutShortSequenceStartsAKeyOfItsOwn)
{
    const struct {
        std::string bytes;
        std::vector<int> keys;
    } cases[] = {
        {"\033[?6\033", {27}},                    // a device attributes answer cut short, then ESC
        {"\033[?6\033[A", {0, 72}},                // ... then Up
        {"\033[1;\033x", {0, 45}},                 // a cursor key cut short, then Alt+X
        {"\033[" + std::string(40, '2') + "\033[B", {0, 80}}, // after one too long for any key
    };
    for (const auto &c : cases) {
        TerminalInput input{c.bytes};
        translate_terminal_keys(input, false);
        translate_terminal_keys(input, true);
        EXPECT_FALSE(input.unfinished());
        EXPECT_EQ(drain(), c.keys) << c.bytes.substr(1);
    }
}

} // namespace

