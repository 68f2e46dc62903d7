// Everything the emulated PC reads from its environment, in one table: the
// quilven settings with the values each takes, its default and what it does,
// and the variables of the system it looks at. The reading, the notes about
// a value a setting does not take, --help and README's table all follow it.
//
// The settings are read once at power-on. A value that is not one of those a
// setting takes gets one line on stderr naming it and what is used instead;
// an empty one counts as unset.
#pragma once
#include <cstdint>
#include <string>

enum class Env {
    // The PC's settings.
    VIDEO,
    TERMINAL,
    SCREENSHOT,
    SCALE,
    ASPECT,
    FULLSCREEN,
    KERNELS,
    PACE,
    SLOW_LINK,
    DITHER,
    RECORD,
    RECORD_LIMIT,
    // The system's, read as they stand.
    DISPLAY,
    WAYLAND_DISPLAY,
    COLORTERM,
    TERM,
    COUNT
};

struct EnvVariable {
    const char *name;
    const char *values;   // the words it takes, ", " between them; empty for free text
    const char *meaning;  // what it does, one line of --help
    const char *fallback; // what holds when it is unset, for --help
    bool setting;         // quilven's own, as against the system's
};

const EnvVariable &env_variable(Env which);
std::string env_value(Env which); // "" when unset

// QUILVEN_RECORD_LIMIT when unset: 200 MB.
constexpr uint64_t DEFAULT_RECORD_LIMIT = 200'000'000;

struct Settings {
    std::string video;      // QUILVEN_VIDEO: "window", "terminal", "none", or empty for the default
    std::string terminal;   // QUILVEN_TERMINAL: "blocks", "sixel", "kitty", "auto", or empty (auto)
    std::string screenshot; // QUILVEN_SCREENSHOT: PNG written when graphics mode ends
    // The window's shape.
    bool aspect = true;      // QUILVEN_ASPECT: "on" a 4:3 picture, "off" square pixels
    int scale = 0;           // QUILVEN_SCALE: window size in whole multiples; 0 = largest that fits
    bool fullscreen = false; // QUILVEN_FULLSCREEN: "1" starts in desktop fullscreen, "0" windowed
    // QUILVEN_PACE: the frame loop's pace at start, by its place in the
    // values: 0 off, 1 display, 2 486.
    int pace = 0;
    // QUILVEN_SLOW_LINK: "whole" keeps the terminal's picture whole over a
    // slow link, the last one included; "smaller" (the default) does not.
    bool whole_on_slow_link = false;
    // QUILVEN_RECORD: a GIF of the whole run in graphics mode, from its
    // first frame; QUILVEN_RECORD_LIMIT: the size at which any recording
    // ends, in bytes (given in megabytes).
    std::string record;
    uint64_t record_limit = DEFAULT_RECORD_LIMIT;
    // Whether a terminal on standard output takes escape sequences: TERM
    // names one (it is not unset, empty or dumb), or QUILVEN_VIDEO=terminal
    // says so all the same. Where it does not, the picture is not drawn
    // there and a text-mode set does not clear it.
    bool terminal_escapes = true;
    // QUILVEN_DITHER: "on" dithers the colours of a picture that is no BMP;
    // "off" (the default) gives each pixel its nearest colour.
    bool dither = false;
};

// A scale larger than this is no whole number the window takes.
constexpr int MAX_SCALE = 1000000;

Settings read_settings();

// The table as --help gives it.
std::string environment_help();
