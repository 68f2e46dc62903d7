// The emulated PC's settings as the environment gives them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/settings.h"

namespace {

TEST(Settings, WindowShapeFromTheEnvironment)
{
    const struct {
        const char *aspect, *scale, *fullscreen; // nullptr: unset
        bool want_aspect;
        int want_scale;
        bool want_fullscreen;
    } cases[] = {
        {nullptr, nullptr, nullptr, true, 0, false},
        {"off", "3", "1", false, 3, true},
        {"on", "1000", "0", true, 1000, false},
        {"OFF", "0", "yes", true, 0, false}, // only the exact words count
        {"", "-2", "", true, 0, false},
        {nullptr, "2x", nullptr, true, 0, false},
        {nullptr, "1001", nullptr, true, 0, false},
        {nullptr, "", nullptr, true, 0, false},
    };
    for (const auto &c : cases) {
        const auto put = [](const char *name, const char *value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        put("QUILVEN_ASPECT", c.aspect);
        put("QUILVEN_SCALE", c.scale);
        put("QUILVEN_FULLSCREEN", c.fullscreen);
        const Settings s = read_settings();
        const std::string trace = std::string(c.aspect ? c.aspect : "-") + " " + (c.scale ? c.scale : "-") +
                                  " " + (c.fullscreen ? c.fullscreen : "-");
        EXPECT_EQ(s.aspect, c.want_aspect) << trace;
        EXPECT_EQ(s.scale, c.want_scale) << trace;
        EXPECT_EQ(s.fullscreen, c.want_fullscreen) << trace;
    }
}

} // namespace
