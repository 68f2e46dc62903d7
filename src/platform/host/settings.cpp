/*
 * Reads the environment through one table indexed by Env, so that the names looked up, the words
 * accepted and the help text come from the same rows. read_settings turns a word into its place in
 * the row's list through choice, or digits into a number through positive_number; a word or number
 * these refuse is named on stderr and a default stands in, so reading goes on. environment_help
 * walks the same rows and wraps them into columns. Nothing is kept between calls.
 */
#include "platform/host/settings.h"
#include "platform/host/visible_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Rows stand in the order of Env, which indexes them. The order of the words in values matters
// too: read_settings compares places, so swapping "on, off" would turn that setting round. Words
// are parted by exactly a comma and one space, which choice steps over.
constexpr EnvVariable TABLE[] = {
    {"QUILVEN_VIDEO", "window, terminal, none",
     "where the picture goes: a window (SDL2), the terminal, or nowhere (headless)",
     "window when a display is reachable; else terminal when standard output is a terminal (TERM set, "
     "not dumb), none when not, with a note",
     true},
    {"QUILVEN_TERMINAL", "blocks, sixel, kitty, auto",
     "how the terminal display draws: colour symbols, sixel images, kitty graphics, or what the terminal "
     "says it shows",
     "auto", true},
    {"QUILVEN_SCREENSHOT", "", "a PNG path: the last graphics screen is saved there as an indexed PNG",
     "no screenshot", true},
    {"QUILVEN_SCALE", "", "(window) its size in whole multiples from 1; too large for the screen is reduced",
     "the largest multiple that fits the screen", true},
    {"QUILVEN_ASPECT", "on, off", "(window and terminal) on for 4:3, off for square pixels",
     "on: 4:3, as a VGA monitor shows mode 13h", true},
    {"QUILVEN_FULLSCREEN", "1, 0", "1 to start the window fullscreen, 0 windowed", "0", true},
    {"QUILVEN_KERNELS", "plain, simd128, sse2, avx2, avx512", "the instruction set of the fast kernels",
     "the best this CPU runs", true},
    {"QUILVEN_PACE", "off, display, 486",
     "the frame loop's pace at start (key P cycles it): unpaced, one frame per picture the display shows "
     "(headless: 70 a second), or no faster than the 486 of the closing text",
     "off", true},
    {"QUILVEN_SLOW_LINK", "smaller, whole",
     "(terminal) over a link too slow for 10 pictures a second: a smaller picture, or the whole one "
     "always, fewer of them, the last shown however long it takes",
     "smaller", true},
    {"QUILVEN_DITHER", "off, on",
     "(a PNG, JPEG, GIF, WebP or TIFF, made 256 colours) on dithers them, off gives each pixel its nearest colour, "
     "which keeps still as the picture turns",
     "off", true},
    {"QUILVEN_RECORD", "",
     "a GIF path: the whole run in graphics mode is recorded there from its first frame, as the display "
     "shows it (headless: 70 pictures a second); Shift+F12 records by hand",
     "no recording", true},
    {"QUILVEN_RECORD_LIMIT", "", "the size in megabytes (millions of bytes) at which a recording ends",
     "200", true},
    {"DISPLAY", "", "the X display the window opens on", "no X display", false},
    {"WAYLAND_DISPLAY", "", "the Wayland display the window opens on", "no Wayland display", false},
    {"COLORTERM", "", "truecolor or 24bit: the terminal display draws in 24-bit colour",
     "the 256-colour palette", false},
    {"TERM", "",
     "dumb or unset: a terminal without escape sequences, which gets no picture and is not cleared unless "
     "QUILVEN_VIDEO=terminal; a name ending in -direct (or xterm-kitty): 24-bit colour too",
     "", false},
};
// Catches a row added or left out, but not two rows swapped.
static_assert(std::size(TABLE) == static_cast<size_t>(Env::COUNT));

// A whole number from 1 to MAX_SCALE, or 0 for anything else.
int positive_number(const std::string &text)
{
    // strtol alone would read "2x" as 2 and accept a sign or leading spaces. Empty text passes
    // this test and comes out of strtol as 0, so callers tell unset from refused by looking at the
    // text.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long n = std::strtol(text.c_str(), nullptr, 10); // LONG_MAX when too long
    return n > 0 && n <= MAX_SCALE ? static_cast<int>(n) : 0;
}

// The place of the value among the words the setting takes; an empty value
// is the default's place.
int choice(Env which, int fallback)
{
    const std::string value = env_value(which);
    const char *const values = env_variable(which).values;
    const char *word = values;
    const char *fallback_word = values;
    int place = 0;
    // -1 means no word has matched yet. An empty value is settled from the start and so gets no
    // note.
    int found = value.empty() ? fallback : -1;
    // QUILVEN_PACE=486 against "off, display, 486": the words have lengths 3, 7 and 3, the steps
    // are 5 and 9 characters, and the match is at place 2. The walk goes on to the end after a
    // match.
    for (;;) {
        const size_t length = std::strcspn(word, ",");
        if (place == fallback)
            fallback_word = word;
        // Without the size test "offset" would pass for "off", as compare looks at no more than
        // the first length characters. Case counts.
        if (value.size() == length && value.compare(0, length, word, length) == 0)
            found = place;
        if (word[length] == '\0')
            break;
        word += length + 2; // ", "
        ++place;
    }
    if (found >= 0)
        return found;
    // fallback_word points into the whole list, so the precision cuts it off at its comma; the
    // last word ends with the string.
    std::fprintf(stderr, "quilven: %s=%s is not known (%s); using %.*s\n", env_variable(which).name,
                 visible_value(value).c_str(), values, static_cast<int>(std::strcspn(fallback_word, ",")), fallback_word);
    return fallback;
}

} // namespace

const EnvVariable &env_variable(Env which) { return TABLE[static_cast<size_t>(which)]; }

std::string env_value(Env which)
{
    // Unset and empty become the same here, which is why an empty setting takes its default.
    const char *value = std::getenv(env_variable(which).name);
    return value ? value : "";
}

Settings read_settings()
{
    Settings s;
    // Kept as given: these two words are not checked against their rows here.
    s.video = env_value(Env::VIDEO);
    s.terminal = env_value(Env::TERMINAL);
    s.screenshot = env_value(Env::SCREENSHOT);
    s.aspect = choice(Env::ASPECT, 0) == 0; // on, off
    const std::string scale = env_value(Env::SCALE);
    // 0 stands both for a refused number and for the largest scale that fits, so a bad value needs
    // a note but no further change.
    s.scale = positive_number(scale);
    if (!scale.empty() && s.scale == 0)
        std::fprintf(stderr,
                     "quilven: QUILVEN_SCALE=%s is not a whole number from 1 to %d; using the largest "
                     "scale that fits\n",
                     visible_value(scale).c_str(), MAX_SCALE);
    s.fullscreen = choice(Env::FULLSCREEN, 1) == 0; // 1, 0
    s.pace = choice(Env::PACE, 0);
    s.whole_on_slow_link = choice(Env::SLOW_LINK, 0) == 1; // smaller, whole
    s.record = env_value(Env::RECORD);
    const std::string limit = env_value(Env::RECORD_LIMIT);
    // 5 becomes 5,000,000 bytes. The widening comes before the product, since the largest number
    // accepted gives 10^12, too much for a 32-bit int. When refused or unset, record_limit keeps
    // its initial value.
    if (const int megabytes = positive_number(limit); megabytes > 0)
        s.record_limit = static_cast<uint64_t>(megabytes) * 1'000'000;
    else if (!limit.empty())
        std::fprintf(stderr, "quilven: QUILVEN_RECORD_LIMIT=%s is not a whole number of megabytes from 1 to %d; "
                             "using 200\n",
                     visible_value(limit).c_str(), MAX_SCALE);
    const std::string term = env_value(Env::TERM);
    // Uses s.video, so it must come after that is read. TERM=dumb with QUILVEN_VIDEO=terminal
    // still gives true.
    s.terminal_escapes = (!term.empty() && term != "dumb") || s.video == "terminal";
    s.dither = choice(Env::DITHER, 0) == 1;                 // off, on
    return s;
}

// Each variable's name, then what it does, its values and its default,
// wrapped at 80 columns beside the name's column.
std::string environment_help()
{
    constexpr size_t INDENT = 21, WIDTH = 80;
    std::string help;
    // Expects help to stand at column INDENT already, and ends the line itself.
    const auto add_wrapped = [&](const std::string &text) {
        size_t column = INDENT;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            const size_t length = end - start;
            // The joining space counts: at column 70 a word of 9 letters still fits and one of 10
            // wraps. The first word of a line is placed whatever its length, so an overlong one
            // runs past the edge instead of leaving an empty line.
            if (column > INDENT && column + 1 + length > WIDTH) {
                help += "\n" + std::string(INDENT, ' ');
                column = INDENT;
            } else if (column > INDENT) {
                help += ' ';
                ++column;
            }
            help.append(text, start, length);
            column += length;
            // Steps over the space; after the last word this passes the end of text and stops the
            // loop.
            start = end + 1;
        }
        help += '\n';
    };
    // Two passes over the table, settings first, each keeping the table's order.
    for (const bool setting : {true, false}) {
        help += setting ? "Settings (environment variables):\n" : "Read from the system's environment:\n";
        for (const EnvVariable &variable : TABLE) {
            if (variable.setting != setting)
                continue;
            std::string name = std::string(" ") + variable.name;
            // The leading space counts in the width: " QUILVEN_VIDEO" is 14 characters, padded to
            // 20 and one space more, while " QUILVEN_RECORD_LIMIT" is 21 and gets a line to
            // itself.
            if (name.size() < INDENT) {
                name.resize(INDENT - 1, ' ');
                help += name + ' ';
            } else { // wider than its column: what it does starts under it
                help += name + '\n' + std::string(INDENT, ' ');
            }
            std::string text = variable.meaning;
            // Empty values or fallback leave their part out, as TERM does with both. The full
            // stops are added here, so the table's texts end without one.
            if (*variable.values)
                text += std::string(". Values: ") + variable.values;
            if (*variable.fallback)
                text += std::string(". Unset: ") + variable.fallback;
            add_wrapped(text + ".");
        }
        help += "\n";
    }
    return help;
}
