// What the terminal's answer to the colour question (a direct colour set,
// then asked back with DECRQSS) says: 24-bit colour where it gives the
// colour back as set, in any of the forms terminals write it.
#include <gtest/gtest.h>

#include "platform/host/terminal/terminal_choice.h"

namespace {

TEST(TerminalChoice, DirectColourFromTheSgrAnswer)
{
    const struct {
        const char *answers;
        bool direct;
    } cases[] = {
        {"\033P1$r38;2;1;2;3m\033\\\033[?62;22c", true},
        {"\033P1$r0;38:2::1:2:3m\033\\\033[?62;22c", true}, // colons, the colour space left out
        {"\033P1$r0;38:2:0:1:2:3m\033\\", true},            // and given
        {"\033P1$r0;38;5;16m\033\\\033[?62;22c", false},    // the palette's nearest instead
        {"\033P1$r0m\033\\", false},                        // no colour kept
        {"\033P0$r\033\\\033[?62;22c", false},              // a question it does not know
        {"\033[?62;22c", false},                            // no answer but the attributes
        {"\033P1$r38;2;11;2;3m\033\\", false},              // another colour
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(direct_colour_from_answers(c.answers), c.direct) << testing::PrintToString(std::string(c.answers));
}

} // namespace
