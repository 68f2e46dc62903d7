// Settings of the emulated PC, read once from the environment at power-on.
#pragma once
#include <string>

struct Settings {
    std::string video;      // QUILVEN_VIDEO: "window", "none", or empty for the default
    std::string screenshot; // QUILVEN_SCREENSHOT: PNG written when graphics mode ends
    // The window's shape. A scale that is not a whole number from 1 to 1000 counts as 0.
    bool aspect = true;      // QUILVEN_ASPECT: "off" shows square pixels instead of a 4:3 picture
    int scale = 0;           // QUILVEN_SCALE: window size in whole multiples; 0 = largest that fits
    bool fullscreen = false; // QUILVEN_FULLSCREEN: "1" starts in desktop fullscreen
};

Settings read_settings();
