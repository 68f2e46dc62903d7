// Names and setting values with what a terminal would act on (escape
// sequences, line breaks, bytes that are no UTF-8) in the built program's
// messages: shown, never passed on raw, and a long value cut; a printable
// name, UTF-8 included, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_files.h"

namespace {

namespace fs = std::filesystem;

const std::string SAMPLE = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";
const std::string EVIL = "evil\033]0;PWNED\a\033[2J\033[31mred\nquilven: forged line.bmp";
const std::string EVIL_SHOWN = "evil\\e]0;PWNED\\a\\e[2J\\e[31mred\\nquilven: forged line.bmp";

bool has_controls(const std::string &text)
{
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F)
            return true;
    return false;
}

std::string folder_for(const std::string &name)
{
    const std::string folder = temp_path(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(VisibleNames, FileNamesAreShownNotObeyed)
{
    const std::string folder = folder_for("names");
    const std::string evil = folder + "/" + EVIL, shown = folder + "/" + EVIL_SHOWN;
    fs::copy_file(SAMPLE, evil);
    const std::string umlaut = folder + "/bild-\xC3\xA4-\xE2\x82\xAC.bmp"; // printable UTF-8
    fs::copy_file(SAMPLE, umlaut);
    const std::string missing = folder + "/gone\033[2J\xFF\xC2\x9B.bmp"; // ESC, no UTF-8, C1 CSI
    const struct {
        std::vector<std::string> env;
        std::string file;
        std::string out_has, err;
        int status;
    } cases[] = {
        {{}, evil, "Load image [" + shown + "].\n", "", 1},
        {{}, umlaut, "Load image [" + umlaut + "].\n", "", 1},
        {{}, missing, "The file " + folder + "/gone\\e[2J\\xFF\\xC2\\x9B.bmp does not exist.\n", "", 2},
        {{"QUILVEN_SCREENSHOT=" + folder + "/no\033[31mdir/x.png"},
         umlaut,
         "",
         "quilven: cannot write screenshot " + folder + "/no\\e[31mdir/x.png: No such file or directory\n",
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const RunResult r = run_program({c.file}, "x\033", c.env);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(has_controls(r.out));
        EXPECT_FALSE(has_controls(r.err));
    }
}

// A setting's value in its note: shown, and cut after 64 bytes (a whole
// character) with "..." where it is longer.
TEST(VisibleNames, SettingValuesAreShownAndCut)
{
    const std::string huge(120 * 1024, 'A');
    const std::string note = "quilven: QUILVEN_ASPECT=";
    const std::string rest = " is not known (on, off); using on\n";
    const struct {
        std::string value, shown;
    } cases[] = {
        {"\033[2Jsideways", "\\e[2Jsideways"},
        {"\xFF\xFE", "\\xFF\\xFE"},
        {huge + "\033", std::string(64, 'A') + "..."},
        {std::string(63, 'A') + "\xC3\xA4" + huge, std::string(63, 'A') + "..."}, // not half an ä
        {std::string(62, 'A') + "\xC3\xA4" + huge, std::string(62, 'A') + "\xC3\xA4..."},
    };
    const std::string folder = folder_for("values");
    fs::copy_file(SAMPLE, folder + "/pic.bmp");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const RunResult r = run_program({folder + "/pic.bmp"}, "x\033", {"QUILVEN_ASPECT=" + c.value});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, note + c.shown + rest);
    }
}

} // namespace
