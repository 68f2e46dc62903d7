// The emulated PC's settings as the environment gives them, and the one line
// on stderr that every value it does not take gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "help_keys.h"
#include "platform/host/settings.h"
#include "run_program.h"

namespace {

// Checks how settings are taken from environment variables, in two ways for each table row:
// read_settings is called in this process for the values, and the built program is run with the
// same variables for its complete stderr. A refused value must give the default plus one note, an
// accepted or empty one no note. The last test runs no settings at all; it parses the --help text
// and README's table into maps from name to value set and compares them both ways.
const char SCALE_NOTE[] = "is not a whole number from 1 to 1000000; using the largest scale that fits\n";

// What a run without a picture adds on standard error after the usage line.
const std::string USAGE_HINT = "quilven: to see it run, try: quilven " + std::string(QUILVEN_SOURCE_DIR) +
                               "/samples/astronaut.bmp (quilven --help lists the keys)\n";

TEST(Settings, WindowShapeFromTheEnvironmentAndANoteForEachValueNotTaken)
{
    const struct {
        const char *aspect, *scale, *fullscreen; // nullptr: unset
        bool want_aspect;
        int want_scale;
        bool want_fullscreen;
        std::string notes;
    } cases[] = {
        {nullptr, nullptr, nullptr, true, 0, false, ""},
        {"off", "3", "1", false, 3, true, ""},
        {"on", "1000000", "0", true, 1000000, false, ""},
        {"", "", "", true, 0, false, ""}, // empty counts as unset
        {"OFF", "0", "yes", true, 0, false,
         "quilven: QUILVEN_ASPECT=OFF is not known (on, off); using on\n"
         "quilven: QUILVEN_SCALE=0 " +
             std::string(SCALE_NOTE) + "quilven: QUILVEN_FULLSCREEN=yes is not known (1, 0); using 0\n"},
        {nullptr, "abc", nullptr, true, 0, false, "quilven: QUILVEN_SCALE=abc " + std::string(SCALE_NOTE)},
        {nullptr, "-2", nullptr, true, 0, false, "quilven: QUILVEN_SCALE=-2 " + std::string(SCALE_NOTE)},
        {nullptr, "2x", nullptr, true, 0, false, "quilven: QUILVEN_SCALE=2x " + std::string(SCALE_NOTE)},
        {nullptr, "+2", nullptr, true, 0, false, "quilven: QUILVEN_SCALE=+2 " + std::string(SCALE_NOTE)},
        {nullptr, "1000001", nullptr, true, 0, false,
         "quilven: QUILVEN_SCALE=1000001 " + std::string(SCALE_NOTE)},
        {nullptr, "99999999999999999999999", nullptr, true, 0, false,
         "quilven: QUILVEN_SCALE=99999999999999999999999 " + std::string(SCALE_NOTE)},
    };
    for (const auto &c : cases) {
        const std::string trace = std::string(c.aspect ? c.aspect : "-") + " " + (c.scale ? c.scale : "-") +
                                  " " + (c.fullscreen ? c.fullscreen : "-");
        std::vector<std::string> env;
        const auto put = [&](const char *name, const char *value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
            env.push_back(value ? std::string(name) + "=" + value : name);
        };
        put("QUILVEN_ASPECT", c.aspect);
        put("QUILVEN_SCALE", c.scale);
        put("QUILVEN_FULLSCREEN", c.fullscreen);
        const Settings s = read_settings();
        EXPECT_EQ(s.aspect, c.want_aspect) << trace;
        EXPECT_EQ(s.scale, c.want_scale) << trace;
        EXPECT_EQ(s.fullscreen, c.want_fullscreen) << trace;
        // As a user meets it: the notes come at power-on, before the first
        // line (and the usage's hint after it).
        const RunResult r = run_program({}, "", env);
        EXPECT_EQ(r.err, c.notes + USAGE_HINT) << trace;
    }
}

TEST(Settings, PaceFromTheEnvironmentAndANoteForAValueNotTaken)
{
    const struct {
        const char *value;
        int want;
        std::string notes;
    } cases[] = {
        {"off", 0, ""},
        {"display", 1, ""},
        {"486", 2, ""},
        {"", 0, ""},
        {"Display", 0, "quilven: QUILVEN_PACE=Display is not known (off, display, 486); using off\n"},
        {"48", 0, "quilven: QUILVEN_PACE=48 is not known (off, display, 486); using off\n"},
        {"4860", 0, "quilven: QUILVEN_PACE=4860 is not known (off, display, 486); using off\n"},
    };
    for (const auto &c : cases) {
        setenv("QUILVEN_PACE", c.value, 1);
        EXPECT_EQ(read_settings().pace, c.want) << c.value;
        // The other settings unset: their notes are the test above's.
        const RunResult r = run_program({}, "",
                                        {std::string("QUILVEN_PACE=") + c.value, "QUILVEN_ASPECT", "QUILVEN_SCALE",
                                         "QUILVEN_FULLSCREEN"});
        EXPECT_EQ(r.err, c.notes + USAGE_HINT) << c.value;
    }
    unsetenv("QUILVEN_PACE");
}

// README's settings table and --help say the same: every setting README
// names is in --help with the same values (the words README quotes), and
// --help has no setting README lacks.
TEST(Settings, ReadmeTableAndHelpNameTheSameSettingsWithTheSameValues)
{
    const RunResult help = run_program({"--help"}, "", {});
    ASSERT_EQ(help.status, 0);
    // --help: " NAME   what it does. Values: a, b. Unset: ..." over wrapped lines.
    const std::string text = std::regex_replace(help.out, std::regex("\n {2,}"), " ");
    std::map<std::string, std::set<std::string>> in_help;
    // Rows are indented by one space, so the joining above, which needs two or more, leaves their
    // line breaks in place. A match stops before the next line break, which the following row
    // needs for its own start.
    const std::regex help_row("(?:^|\n) (QUILVEN_[A-Z_]+) +([^\n]*)");
    for (std::sregex_iterator it(text.begin(), text.end(), help_row), end; it != end; ++it) {
        // Creates the entry before any values are looked for, so a setting without a list still
        // counts as named, with an empty set.
        std::set<std::string> &values = in_help[(*it)[1]];
        std::smatch listed;
        // A named string, because the match results point into it and a temporary would be gone
        // before they are read.
        const std::string rest = (*it)[2];
        // The list ends at the first full stop: "Values: on, off. Unset: on." yields "on, off",
        // and then the two words.
        if (std::regex_search(rest, listed, std::regex("Values: ([^.]*)\\."))) {
            const std::string words = listed[1];
            const std::regex word("[^, ]+");
            for (std::sregex_iterator w(words.begin(), words.end(), word), wend; w != wend; ++w)
                values.insert(w->str());
        }
    }
    std::ifstream readme(QUILVEN_SOURCE_DIR "/README.md");
    std::map<std::string, std::set<std::string>> in_readme;
    // Only the second cell is captured, so words quoted in later columns don't count as values.
    const std::regex readme_row("^\\| `(QUILVEN_[A-Z_]+)` \\| ([^|]*) \\|");
    for (std::string line; std::getline(readme, line);) {
        std::smatch row;
        if (!std::regex_search(line, row, readme_row))
            continue;
        std::set<std::string> &values = in_readme[row[1]];
        const std::string cell = row[2];
        const std::regex quoted("`([^`]+)`");
        for (std::sregex_iterator q(cell.begin(), cell.end(), quoted), qend; q != qend; ++q)
            values.insert((*q)[1]);
    }
    // With both maps empty the loops below would pass without comparing anything, for instance if
    // README could not be opened.
    ASSERT_FALSE(in_readme.empty());
    for (const auto &[name, values] : in_readme) {
        // The lookup must come first: operator[] on the next line would add a missing name to the
        // map with an empty set.
        ASSERT_TRUE(in_help.count(name)) << name << " is in README but not in --help";
        EXPECT_EQ(values, in_help[name]) << name;
    }
    // Names are enough in this direction, as the values of every shared setting were compared
    // above.
    for (const auto &[name, values] : in_help)
        EXPECT_TRUE(in_readme.count(name)) << name << " is in --help but not in README";
}

// README's Keys table and --help name the same keys in the same order: the
// program's, then the displays' (F1 among them).
TEST(Settings, ReadmeKeysTableAndHelpNameTheSameKeys)
{
    std::vector<std::string> in_help;
    for (const std::string &line : help_key_lines())
        in_help.push_back(keys_of(line));
    std::ifstream readme(QUILVEN_SOURCE_DIR "/README.md");
    std::vector<std::string> in_readme;
    bool table = false;
    const std::regex row("^\\| ([^|]+?) \\| .+ \\|$");
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("## "))
            table = line == "## Keys";
        std::smatch cells;
        if (table && std::regex_match(line, cells, row) && cells[1] != "key")
            in_readme.push_back(cells[1]);
    }
    EXPECT_EQ(in_readme, in_help);
    ASSERT_FALSE(in_help.empty());
    EXPECT_EQ(in_help.back(), "F1");
}

} // namespace
