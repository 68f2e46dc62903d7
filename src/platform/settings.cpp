/*
 * Fills Settings from environment variables.
 */
#include "platform/settings.h"

#include <cstdlib>

namespace {
std::string env(const char *name)
{
    // getenv() gives null for an unset variable, which a std::string cannot be built from; unset
    // and empty therefore read the same.
    const char *value = std::getenv(name);
    return value ? value : "";
}
} // namespace

Settings read_settings()
{
    Settings s;
    s.video = env("QUILVEN_VIDEO");
    s.screenshot = env("QUILVEN_SCREENSHOT");
    return s;
}
