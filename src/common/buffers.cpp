/*
 * Defines the shared buffer pointers, null until start-up code assigns them storage.
 */
#include "common/buffers.h"

unsigned char *palette = nullptr;
unsigned char *texture = nullptr;
unsigned char *composite = nullptr;
int32_t *y320 = nullptr;
unsigned char *palette_matrix = nullptr;
