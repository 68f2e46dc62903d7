#include "platform/services/settings_help.h"

const char *settings_help()
{
    return "Keys of the window:\n"
           " Alt+Enter    fullscreen on or off\n"
           " F12          save the screen as quilven-NNNN.png\n"
           "Keys come from the window or the terminal. When standard input is a pipe or a\n"
           "file, each byte is one PC key code, and after its end every key is ESC.\n\n"
           "Settings (environment variables):\n"
           " QUILVEN_VIDEO       window (SDL2) or none (headless); default: window when a\n"
           "                     display is reachable\n"
           " QUILVEN_SCREENSHOT  a PNG path: the last graphics screen is saved there\n"
           " QUILVEN_SCALE       window size in whole multiples; default: the largest fit\n"
           " QUILVEN_ASPECT      off for square pixels; default: 4:3, as on a VGA monitor\n"
           " QUILVEN_FULLSCREEN  1 to start fullscreen\n"
           " QUILVEN_KERNELS     plain, sse2 or avx2: the fast kernels' instruction set;\n"
           "                     default: the best this CPU runs\n\n";
}
