/*
 * Passes both strings on to the scanout of the PC.
 */
#include "platform/services/view_keys.h"

#include "platform/host/pc.h"

void set_view_keys(const char *keys, const char *words) { pc().scanout.set_view_keys(keys, words); }
