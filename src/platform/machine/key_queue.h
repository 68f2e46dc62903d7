// The keyboard's buffer of PC key codes, as the BIOS keeps it: its sources
// (the terminal, the pipe, the window, a page) fill it from any thread, and
// the console keyboard (kbhit, getch) empties it.
#pragma once

void key_queue_push(unsigned char code);

// The user has asked the PC to end (the window's close button): from now on
// every read that finds the buffer empty gives ESC.
void key_queue_end();

bool key_queue_waiting(); // a code is there to take
bool key_queue_ended();   // key_queue_end has been called
unsigned char key_queue_take(); // the oldest code; only when one is waiting
// Waits up to timeout_ms for a code or for the end.
void key_queue_wait(int timeout_ms);
// Puts ESC in an empty buffer, so that the program's next read ends it.
void key_queue_push_esc_if_empty();
