// The keyboard's buffer of PC key codes, as the BIOS keeps it: its sources
// (the terminal, the pipe, the window, a page) fill it from any thread, and
// the console keyboard (kbhit, getch) empties it.
//
// It holds 15 keys, as the BIOS buffer does. A key is one code, or an
// extended key's 0 and scan code, which go in together and come out one
// after the other. A key that finds the buffer full is dropped whole, as the
// BIOS drops it; ESC alone has one more place, kept for it, so that the ESC
// key always gets in, however many keys came before it.
#pragma once

constexpr int KEY_BUFFER_KEYS = 15;

void key_queue_push(unsigned char code);          // a key of one code
void key_queue_push_extended(unsigned char scan); // 0 and scan, both or neither

// The user has asked the PC to end (the window's close button): ESC goes in,
// and from now on every read that finds the buffer empty gives ESC.
void key_queue_end();

bool key_queue_waiting(); // a code is there to take
bool key_queue_ended();   // key_queue_end has been called
unsigned char key_queue_take(); // the oldest code; only when one is waiting
// Waits up to timeout_ms for a code or for the end.
void key_queue_wait(int timeout_ms);
// Puts ESC in an empty buffer, so that the program's next read ends it.
void key_queue_push_esc_if_empty();
// When more than most keys wait ahead of an ESC, drops them all, so that ESC
// is the next code.
void key_queue_skip_to_esc(int most);
