#include "platform/host/terminal/terminal_choice.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "platform/host/display_notes.h"
#include "platform/host/settings.h"
#include "platform/host/visible_text.h"

namespace {

// A kitty graphics query of a 1 x 1 image (answered only where the protocol
// is there) and the cell size in pixels; the device attributes that
// ask_terminal adds come back last.
constexpr char QUESTIONS[] = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\\033[16t";
constexpr int ANSWER_WAIT_MS = 1000; // a slow link's round trip; a terminal answers at once
// Whether the terminal takes 24-bit colour, where its environment does not
// say (SSH passes no COLORTERM on): a direct colour set and asked back
// (DECRQSS of the SGR), then the colours put back. A terminal that takes it
// answers with the colour as set; one that does not, with the palette's
// colour it chose instead, or nothing.
constexpr char COLOUR_QUESTION[] = "\033[38;2;1;2;3m\033P$qm\033\\\033[0m";

bool ends_with(const std::string &s, const char *end)
{
    const size_t n = std::strlen(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// 24-bit colour, as the terminal's environment announces it.
bool direct_colour_announced()
{
    const std::string colorterm = env_value(Env::COLORTERM), term = env_value(Env::TERM);
    return colorterm == "truecolor" || colorterm == "24bit" || ends_with(term, "-direct") ||
           term == "xterm-kitty";
}

} // namespace

bool direct_colour_from_answers(const std::string &answers)
{
    // ESC P 1 $ r, the SGR's parameters (38;2;1;2;3, or 38:2::1:2:3 and the
    // like with colons), m.
    static const std::regex direct("\033P1\\$r[0-9;:]*38[;:]2[;:]+([0-9]*:)?1[;:]2[;:]3m");
    return std::regex_search(answers, direct);
}

TerminalKind kind_from_answers(const std::string &answers)
{
    if (answers.find("\033_Gi=31;OK") != std::string::npos)
        return TerminalKind::KITTY;
    // Device attributes: ESC [ ? 6x ; a ; b ... c, where an attribute 4 is sixel graphics.
    const size_t start = answers.rfind("\033[?");
    if (start == std::string::npos)
        return TerminalKind::BLOCKS;
    int attribute = 0;
    for (size_t i = start + 3; i < answers.size(); ++i) {
        const char c = answers[i];
        if (c >= '0' && c <= '9') {
            attribute = attribute * 10 + (c - '0');
            continue;
        }
        if (attribute == 4 && i > start + 3)
            return TerminalKind::SIXEL;
        if (c != ';')
            break;
        attribute = 0;
    }
    return TerminalKind::BLOCKS;
}

void cell_size_from_answers(const std::string &answers, int &cell_w, int &cell_h)
{
    cell_w = cell_h = 0;
    const size_t at = answers.find("\033[6;");
    if (at == std::string::npos)
        return;
    // Numbers past an int's range are no cell size (bounded() takes the rest).
    const char *p = answers.data() + at + 4, *end = answers.data() + answers.size();
    int h = 0, w = 0;
    const auto [after_h, h_error] = std::from_chars(p, end, h);
    if (h_error != std::errc() || after_h == end || *after_h != ';')
        return;
    const auto [after_w, w_error] = std::from_chars(after_h + 1, end, w);
    if (w_error == std::errc() && after_w != end && *after_w == 't' && h > 0 && w > 0) {
        cell_w = w;
        cell_h = h;
    }
}

TerminalChoice choose_terminal(const Settings &settings, StdinKeys &keys)
{
    TerminalChoice choice{TerminalKind::BLOCKS, direct_colour_announced(), settings.aspect, false, {80, 24, 10, 20},
                          settings.whole_on_slow_link};
    const std::string &asked = settings.terminal;
    const std::string colour_question = choice.direct_colour ? "" : COLOUR_QUESTION;
    if (asked == "blocks") {
        if (!colour_question.empty()) {
            const std::string answers = keys.ask_terminal(colour_question, ANSWER_WAIT_MS);
            choice.silent = answers.empty();
            choice.direct_colour = direct_colour_from_answers(answers);
        }
        return choice;
    }
    if (asked == "sixel")
        choice.kind = TerminalKind::SIXEL;
    else if (asked == "kitty")
        choice.kind = TerminalKind::KITTY;
    else if (!asked.empty() && asked != "auto")
        display_note("QUILVEN_TERMINAL=" + visible_value(asked) + " is not known (" + env_variable(Env::TERMINAL).values + "); using auto");
    const std::string answers = keys.ask_terminal(colour_question + QUESTIONS, ANSWER_WAIT_MS);
    choice.silent = answers.empty();
    choice.direct_colour = choice.direct_colour || direct_colour_from_answers(answers);
    if (choice.kind == TerminalKind::BLOCKS)
        choice.kind = answers.empty() && env_value(Env::TERM) == "xterm-kitty" ? TerminalKind::KITTY
                                                                      : kind_from_answers(answers);
    int w = 0, h = 0;
    cell_size_from_answers(answers, w, h);
    if (w > 0) {
        choice.size.cell_w = w;
        choice.size.cell_h = h;
    }
    choice.size = bounded(choice.size);
    return choice;
}

std::unique_ptr<TerminalPicture> make_terminal_picture(const TerminalChoice &choice)
{
    switch (choice.kind) {
    case TerminalKind::SIXEL: return make_sixel_picture(choice.aspect);
    case TerminalKind::KITTY: return make_kitty_picture(choice.aspect);
    case TerminalKind::BLOCKS: break;
    }
    return make_cell_picture(choice.aspect, choice.direct_colour);
}
