// The keyboard's queue of PC key codes, as its sources (the terminal, the
// pipe, the window) fill it.
#pragma once

void key_queue_push(unsigned char code);
