// The keyboard's queue of PC key codes, as its sources (the terminal, the
// pipe, the window) fill it, from any thread.
#pragma once

void key_queue_push(unsigned char code);

// The user has asked the PC to end (the window's close button): from now on
// every read that finds the queue empty gives ESC.
void key_queue_end();
