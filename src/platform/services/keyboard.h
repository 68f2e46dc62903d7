// The console keyboard, as the compiler's runtime offers it. An extended key
// arrives as 0 followed by its PC scan code (platform/services/scan_codes.h).
#pragma once

int kbhit(); // nonzero when a code is waiting; never blocks (in text mode it may wait 1 ms for one)
int getch(); // the next code, without echo; waits for one
