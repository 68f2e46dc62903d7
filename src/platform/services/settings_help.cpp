/*
 * Joins the fixed text about window keys to the environment's own help, once.
 */
#include "platform/services/settings_help.h"

#include <string>

#include "platform/host/settings.h"

const char *settings_help()
{
    // Static, so the returned pointer stays valid after the call and later calls reuse the string.
    static const std::string help =
        "Keys of the window:\n"
        " Alt+Enter    fullscreen on or off\n"
        " F12          save the screen as quilven-NNNN.png\n"
        "Keys come from the window or the terminal. When standard input is a pipe or a\n"
        "file, each byte is one PC key code; after its end, with no window open, every\n"
        "key is ESC.\n\n" +
        environment_help();
    return help.c_str();
}
