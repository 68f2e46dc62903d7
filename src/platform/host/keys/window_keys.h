// The window's keys as PC key codes. Printable characters come from SDL's
// text input, so the keyboard layout, Shift and Caps Lock give what the user
// typed; every other key comes from its key-down event and is translated by
// its place on the keyboard, as the PC's BIOS does: an extended key as 0 and
// its scan code. A key the PC gives no code for queues nothing, and F1 alone
// is the displays' own: it shows or hides the key card (key_card.h).
#pragma once
#include <SDL.h>

class WindowKeys {
public:
    void key_down(const SDL_Keysym &key); // also for each repeat of a held key
    void text(const char *utf8);

private:
    // With Ctrl or Alt held the key down has given the PC's code already, and
    // the text SDL may still report for it is not what a PC would give.
    bool text_taken_ = false;
};
