// In a page, what the program prints goes to standard output, which the page
// shows in its console block as a terminal would and hands back to the
// display for the text screen (host/page/display.cpp): its C library's
// stdout cannot be replaced.
#include "platform/host/console.h"

Console::Console(Scanout &) : original_(stdout), stream_(nullptr)
{
    // Console output shows as it is printed, progress dots included.
    std::setvbuf(original_, nullptr, _IONBF, 0);
}

Console::~Console() { (void)stream_; } // no stream of the PC's own to close
