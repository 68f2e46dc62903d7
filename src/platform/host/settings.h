// Settings of the emulated PC, read once from the environment at power-on. A
// value that is not one of those a setting takes gets one line on stderr
// naming it and what is used instead; an empty one counts as unset.
#pragma once
#include <string>

struct Settings {
    std::string video;      // QUILVEN_VIDEO: "window", "terminal", "none", or empty for the default
    std::string terminal;   // QUILVEN_TERMINAL: "blocks", "sixel", "kitty", "auto", or empty (auto)
    std::string screenshot; // QUILVEN_SCREENSHOT: PNG written when graphics mode ends
    // The window's shape.
    bool aspect = true;      // QUILVEN_ASPECT: "on" a 4:3 picture, "off" square pixels
    int scale = 0;           // QUILVEN_SCALE: window size in whole multiples; 0 = largest that fits
    bool fullscreen = false; // QUILVEN_FULLSCREEN: "1" starts in desktop fullscreen, "0" windowed
};

// A scale larger than this is no whole number the window takes.
constexpr int MAX_SCALE = 1000000;

Settings read_settings();
