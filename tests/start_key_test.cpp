// The key pressed at "Press any key (except ESC) to start..." is taken whole:
// an extended key's scan code never reaches the frame loop as a command of
// its own (Down's 80 is P, Right's 77 M, Up's 72 H, Alt+]'s 27 ESC), typed
// on a terminal or piped as its two codes. What the loop then runs is read
// from the run's own figures under the closing text: Z held for a whole
// second with pace off gives the row of the method and filter that ran, and
// no row at all when the pace changed or the run had ended.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "live_program.h"
#include "pty_session.h"
#include "temp_files.h"

namespace {

using namespace std::string_literals;

const char PROMPT[] = "Press any key (except ESC) to start...";
const char HEADING[] = "This machine, this run: the best whole second at Z's setting with pace off, and\n"
                       "of the frame Z draws, the pixels off the exact texel (before any filter):\n";

struct StartKey {
    const char *name;
    std::string typed;  // as a terminal sends it
    std::string piped;  // as a PC key code: 0 and the scan code
};

const StartKey KEYS[] = {
    {"Down", "\033[B", "\0\x50"s},
    {"Right", "\033[C", "\0\x4d"s},
    {"Up", "\033[A", "\0\x48"s},
    {"Alt+]", "\033]", "\0\x1b"s},
};

// Z, a while for a whole second of it, then ESC.
template <typename Keyboard>
void z_for_a_while_then_esc(Keyboard &keyboard)
{
    usleep(300 * 1000);
    keyboard.type("Z");
    usleep(2500 * 1000);
    keyboard.type("\033");
}

// Only I, the fixed-point method with no filter, ran at Z's setting with
// pace off: the initial state.
void expect_only_the_initial_row(std::string out)
{
    std::erase(out, '\r');
    const size_t heading = out.find(HEADING);
    ASSERT_NE(heading, std::string::npos) << "no figures: the pace changed, or the run ended at once\n" << out;
    const std::string figures = out.substr(heading + sizeof HEADING - 1);
    EXPECT_TRUE(std::regex_match(figures, std::regex("  I +[0-9 ]+ fps +[0-9. ]+ x the 486 +[0-9.]+ % off\n"))) << figures;
}

TEST(StartKey, ExtendedKeyTypedOnATerminalIsTakenWhole)
{
    for (const StartKey &key : KEYS) {
        SCOPED_TRACE(key.name);
        PtySession s;
        ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
        s.type(key.typed);
        z_for_a_while_then_esc(s);
        const int status = s.wait_exit(60);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        expect_only_the_initial_row(s.output);
    }
}

TEST(StartKey, ExtendedKeyPipedAsItsTwoCodesIsTakenWhole)
{
    for (const StartKey &key : KEYS) {
        SCOPED_TRACE(key.name);
        const std::string folder = temp_path(std::string("start-key-") + std::to_string(key.piped[1]));
        std::filesystem::create_directories(folder);
        LiveProgram program({std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp"}, {"QUILVEN_VIDEO=none"},
                            folder);
        for (int i = 0; i < 600 && program.out().find(PROMPT) == std::string::npos; ++i)
            usleep(100 * 1000);
        program.type(key.piped);
        z_for_a_while_then_esc(program);
        EXPECT_EQ(program.wait(60), 1) << program.err();
        expect_only_the_initial_row(program.out());
    }
}

} // namespace
