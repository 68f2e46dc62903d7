// Settings of the emulated PC, read once from the environment at power-on.
#pragma once
#include <string>

struct Settings {
    std::string video;      // QUILVEN_VIDEO: "window", "none", or empty for the default
    std::string screenshot; // QUILVEN_SCREENSHOT: PNG written when graphics mode ends
};

Settings read_settings();
