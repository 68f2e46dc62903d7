// The desktop entry's launcher (packaging/launch.in), configured on the
// built program and the source tree's samples, run as the menu and "Open
// with" run it: what it hands quilven, seen in what quilven says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_writer.h"
#include "run_program.h"
#include "temp_files.h"

namespace {

const std::string BANNER =
    "QUILVEN 3.1 - real-time rotation, scaling and antialiasing test bench, by the quilven developers\n"
    "Built with the 32-bit development tools, version 10.0.\n\n";
const std::string USAGE = BANNER + "Use: QUILVEN 'filename.bmp'\n";
const std::string CLOSING = "Psst. Testing out";

// One file goes on as it is, spaces and all; none is the bundled sample; an
// empty name goes on too, and quilven says it does not exist; more than one
// go on, and quilven answers with its usage line.
TEST(Launcher, HandsQuilvenOneFileTheSampleForNoneAndAnythingElseAsItCame)
{
    const std::string sample = QUILVEN_SOURCE_DIR "/samples/astronaut.bmp";
    const std::string spaced = temp_path("a picture.bmp");
    write_bmp(spaced, solid_image(16, 16, 3));
    const struct {
        std::vector<std::string> args;
        std::string said; // what quilven's console shows: a part of it, or the whole with status 2
        int status;
    } cases[] = {
        {{}, "Load image [" + sample + "].\n", 1},
        {{spaced}, "Load image [" + spaced + "].\n", 1},
        {{""}, "Load image [].\nThe file  does not exist.\n", 2},
        {{spaced, "extra"}, USAGE, 2},
        {{"", ""}, USAGE, 2},
        {{sample, sample, sample}, USAGE, 2},
    };
    for (const auto &c : cases) {
        std::vector<std::string> argv = {LAUNCHER};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const RunResult r = run_command(argv, "x\033", {"QUILVEN_VIDEO=none"});
        SCOPED_TRACE(std::to_string(c.args.size()) + " arguments" + (c.args.empty() ? "" : ", [" + c.args[0] + "]"));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        if (c.status == 1) {
            EXPECT_NE(r.out.find(CLOSING), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out.size() - r.out.find(c.said), c.said.size()) << "not the last words:\n" << r.out;
        }
    }
}

} // namespace
