// The program's longer console texts.
#pragma once

// Ends in its own line feed, so the version line that print_title adds starts a new row.
inline constexpr char TITLE_LINE[] =
    "QUILVEN 3.1 - real-time rotation, scaling and antialiasing test bench, by the quilven developers\n";

// Printed with the version of the 32-bit development tools.
#define VERSION_FORMAT "Built with the 32-bit development tools, version %d.%d."
// Major and minor fill the two %d of VERSION_FORMAT in that order, giving "version 10.0", and must
// stay int to match it.
inline constexpr int TOOLS_VERSION_MAJOR = 10;
inline constexpr int TOOLS_VERSION_MINOR = 0;

// Printed on two paths: within --help, which returns 0, and when there is not exactly one
// argument, which returns 2.
inline constexpr char USAGE_LINE[] = "Use: QUILVEN 'filename.bmp'\n";

// quilven --help: the title line, these, the keys and the PC's settings
// (platform/services/settings_help.h) and the exit statuses.
inline constexpr char OPTIONS_TEXT[] =
    "Usage: quilven PICTURE\n"
    "  or:  quilven --help      (or -h) this text\n"
    "  or:  quilven --version   the title and version lines\n\n"
    "quilven turns and scales a 256-colour picture every frame, by one of three\n"
    "methods (16.16 fixed point, incremental floating point, floating point at every\n"
    "pixel), smooths it with one of five filters if asked, and shows the frame rate,\n"
    "until ESC; after it, this machine's rates beside a 486's. The picture is an\n"
    "8-bit (256-colour) BMP, uncompressed or RLE8, or a PNG, JPEG, GIF, WebP or TIFF,\n"
    "which it scales down to 256 on its shorter side and gives 256 colours; a file\n"
    "named like an option is given with its folder, as in ./--help.\n\n";

inline constexpr char EXIT_STATUS_TEXT[] =
    "Exit status: 1 after ESC, 2 after a failure (with its message), 0 after --help\n"
    "and --version; 2 whenever standard output could not take the text (said on\n"
    "standard error).\n";

// Shown before main waits for a key. These 20 lines share a 25-row screen with the title, version
// and memory figures, which leaves little room for more.
inline constexpr char HELP_TEXT[] =
    "This program requires at least a 486 with an integrated 387 grade FPU\n"
    "and the DOS Extender DOS4GW.EXE or a compatible.\n"
    "You may use any of the following keys:\n"
    " ESC will exit the program\n"
    " C   Color antialiasing\n"
    " G   Fast grayscale antialiasing\n"
    "Scaling and Rotation:\n"
    " I   Integer fixed-point Optimized\n"
    " F   Floating-point Optimized\n"
    " M   Mathematical floating-point\n"
    "Antialiasing Filters:\n"
    " N   No Antialiasing\n"
    " B   Post Bilinear Antialiasing\n"
    " T   Post Trilinear Antialiasing (GRAYSCALE ONLY)\n"
    " H   Post um... ghosting/Antialiasing? (GRAYSCALE ONLY)\n"
    " A   Accurate Bilinear Color Antialiasing (COLOR ONLY) (SLOW!)\n"
    "To rotate use left/right arrows. To scale use up/down arrows.\n"
    "Pressing Ctrl w/ arrows will increase speed. Use BACKSPACE to stop.\n\n"
    "Press any key (except ESC) to start...\n";

inline constexpr char CLOSING_TEXT[] =
    "QUILVEN 3.1 was written to see how fast a 486 could turn, scale and smooth\n"
    "a 256-colour picture, and how much precision each way of doing it costs.\n"
    "Questions, results from your machine and improvements are welcome on the project's tracker.\n\n"
    "Thanks for trying it.\n\n"
    "Psst. Testing out the original code or modification you did to it? Then press\n"
    "Z to set a standard scale and rotation factor. On a 486dx4 100mhz 256kb cache\n"
    "60ns DRAM, and an awful PCI Trio32 S3 graphics card:\n"
    "                       I=~43fps  F=~7fps  M=~5fps\n"
    "      I/Grayscale Bilinear=~27fps  Trilinear=~23fps  Hyperlinear=~21.5fps\n"
    "                        I/Color Bilinear=~19fps\n\n"
    "\"A picture turned is a picture learned.\"\n\n";

// After the closing text, this run's own figures beside the 486's, and each
// method's precision at the frame Z draws (its scale and angle, before the
// spin turns it); or, when no whole second ran at Z's setting with pace off
// and the precision view off, how to get them.
inline constexpr char MACHINE_RATES_HEADING[] =
    "This machine, this run: the best whole second at Z's setting with pace off, and\n"
    "of the frame Z draws, the pixels off the exact texel (before any filter):\n";
inline constexpr char NO_MACHINE_RATES[] =
    "This machine, this run: no whole second ran at Z's setting with pace off and\n"
    "the precision view off. For this machine's rates, press Z with pace off (P\n"
    "cycles it until the title says \"pace off\") and E off, and hold it for two\n"
    "seconds or more before ESC.\n";
