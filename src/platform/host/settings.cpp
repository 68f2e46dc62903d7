#include "platform/host/settings.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// A whole number from 1 to MAX_SCALE, or 0 for anything else.
int positive_number(const std::string &text)
{
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long n = std::strtol(text.c_str(), nullptr, 10); // LONG_MAX when too long
    return n > 0 && n <= MAX_SCALE ? static_cast<int>(n) : 0;
}

// One of two words, on and off; an empty value is the default.
bool switch_value(const char *name, const char *on, const char *off, bool default_on)
{
    const std::string value = env(name);
    if (value == on)
        return true;
    if (value == off)
        return false;
    if (!value.empty())
        std::fprintf(stderr, "quilven: %s=%s is not known (%s, %s); using %s\n", name, value.c_str(), on, off,
                     default_on ? on : off);
    return default_on;
}

} // namespace

Settings read_settings()
{
    Settings s;
    s.video = env("QUILVEN_VIDEO");
    s.terminal = env("QUILVEN_TERMINAL");
    s.screenshot = env("QUILVEN_SCREENSHOT");
    s.aspect = switch_value("QUILVEN_ASPECT", "on", "off", true);
    const std::string scale = env("QUILVEN_SCALE");
    s.scale = positive_number(scale);
    if (!scale.empty() && s.scale == 0)
        std::fprintf(stderr,
                     "quilven: QUILVEN_SCALE=%s is not a whole number from 1 to %d; using the largest "
                     "scale that fits\n",
                     scale.c_str(), MAX_SCALE);
    s.fullscreen = switch_value("QUILVEN_FULLSCREEN", "1", "0", false);
    return s;
}
