// The console keyboard: one queue of PC key codes. An extended key is queued
// as 0 followed by its PC scan code.
#pragma once

int kbhit(); // nonzero when a code is waiting; never blocks
int getch(); // the next code, without echo; waits for one

// For the sources (terminal, pipe, window): add one code to the queue.
void key_queue_push(unsigned char code);
