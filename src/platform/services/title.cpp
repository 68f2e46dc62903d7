/*
 * Passes the title text on to the PC's scanout.
 */
#include "platform/services/title.h"

#include "platform/host/pc.h"

void set_title(const char *text) { pc().scanout.set_title(text); }
