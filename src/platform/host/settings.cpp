#include "platform/host/settings.h"

#include <cstdlib>

namespace {

std::string env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// A whole number from 1 to 1000 (far beyond any screen), or 0 for anything else.
int positive_number(const std::string &text)
{
    char *end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && n > 0 && n <= 1000 ? static_cast<int>(n) : 0;
}

} // namespace

Settings read_settings()
{
    Settings s;
    s.video = env("QUILVEN_VIDEO");
    s.screenshot = env("QUILVEN_SCREENSHOT");
    s.aspect = env("QUILVEN_ASPECT") != "off";
    s.scale = positive_number(env("QUILVEN_SCALE"));
    s.fullscreen = env("QUILVEN_FULLSCREEN") == "1";
    return s;
}
