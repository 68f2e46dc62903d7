/*
 * Turns SDL's key and text events into the codes a PC program reads from its key queue. key_down()
 * handles the keys that type no character and the combinations with Ctrl or Alt, and text() queues
 * the characters. For each key the key-down event has to come before its text, because key_down()
 * notes there whether text() is to stay silent.
 */
#include "platform/host/keys/window_keys.h"

#include "platform/host/key_card.h"
#include "platform/machine/key_queue.h"
#include "platform/machine/scan_codes.h"

namespace {

// The flag lies above the low byte, so a code and its kind travel in one number until push()
// separates them.
constexpr unsigned EXTENDED = 0x100; // queued as 0, then the low byte
constexpr unsigned NONE = 0;

// One key by its place on the keyboard, and its code for each modifier. A code with EXTENDED set
// is a scan code, one without it a plain character code.
struct PcKey {
    SDL_Scancode key;
    unsigned plain, shift, ctrl, alt;
};

// The codes the BIOS gives for each key alone and with Shift, Ctrl or Alt.
// F12 is not here: the window keeps it for screenshots, and with Shift for
// recordings. F1 alone shows and hides the key card.
constexpr PcKey KEYS[] = {
    {SDL_SCANCODE_ESCAPE, KEY_ESC, KEY_ESC, KEY_ESC, EXTENDED | scan::ALT_ESC},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_CTRL_BACKSPACE,
     EXTENDED | scan::ALT_BACKSPACE},
    {SDL_SCANCODE_TAB, KEY_TAB, EXTENDED | scan::SHIFT_TAB, EXTENDED | scan::CTRL_TAB,
     EXTENDED | scan::ALT_TAB},
    {SDL_SCANCODE_RETURN, KEY_ENTER, KEY_ENTER, KEY_CTRL_ENTER, EXTENDED | scan::ALT_ENTER},
    {SDL_SCANCODE_KP_ENTER, KEY_ENTER, KEY_ENTER, KEY_CTRL_ENTER, EXTENDED | scan::ALT_KEYPAD_ENTER},
    {SDL_SCANCODE_UP, EXTENDED | scan::UP, EXTENDED | scan::UP, EXTENDED | scan::CTRL_UP,
     EXTENDED | scan::ALT_UP},
    {SDL_SCANCODE_DOWN, EXTENDED | scan::DOWN, EXTENDED | scan::DOWN, EXTENDED | scan::CTRL_DOWN,
     EXTENDED | scan::ALT_DOWN},
    {SDL_SCANCODE_LEFT, EXTENDED | scan::LEFT, EXTENDED | scan::LEFT, EXTENDED | scan::CTRL_LEFT,
     EXTENDED | scan::ALT_LEFT},
    {SDL_SCANCODE_RIGHT, EXTENDED | scan::RIGHT, EXTENDED | scan::RIGHT, EXTENDED | scan::CTRL_RIGHT,
     EXTENDED | scan::ALT_RIGHT},
    {SDL_SCANCODE_HOME, EXTENDED | scan::HOME, EXTENDED | scan::HOME, EXTENDED | scan::CTRL_HOME,
     EXTENDED | scan::ALT_HOME},
    {SDL_SCANCODE_END, EXTENDED | scan::END, EXTENDED | scan::END, EXTENDED | scan::CTRL_END,
     EXTENDED | scan::ALT_END},
    {SDL_SCANCODE_PAGEUP, EXTENDED | scan::PAGE_UP, EXTENDED | scan::PAGE_UP, EXTENDED | scan::CTRL_PAGE_UP,
     EXTENDED | scan::ALT_PAGE_UP},
    {SDL_SCANCODE_PAGEDOWN, EXTENDED | scan::PAGE_DOWN, EXTENDED | scan::PAGE_DOWN,
     EXTENDED | scan::CTRL_PAGE_DOWN, EXTENDED | scan::ALT_PAGE_DOWN},
    {SDL_SCANCODE_INSERT, EXTENDED | scan::INSERT, EXTENDED | scan::INSERT, EXTENDED | scan::CTRL_INSERT,
     EXTENDED | scan::ALT_INSERT},
    {SDL_SCANCODE_DELETE, EXTENDED | scan::DELETE, EXTENDED | scan::DELETE, EXTENDED | scan::CTRL_DELETE,
     EXTENDED | scan::ALT_DELETE},
    {SDL_SCANCODE_F11, EXTENDED | scan::F11, EXTENDED | scan::SHIFT_F11, EXTENDED | scan::CTRL_F11,
     EXTENDED | scan::ALT_F11},
};

// Without Num Lock the keypad is the cursor block.
SDL_Scancode keypad_as_cursor(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_KP_7: return SDL_SCANCODE_HOME;
    case SDL_SCANCODE_KP_8: return SDL_SCANCODE_UP;
    case SDL_SCANCODE_KP_9: return SDL_SCANCODE_PAGEUP;
    case SDL_SCANCODE_KP_4: return SDL_SCANCODE_LEFT;
    case SDL_SCANCODE_KP_6: return SDL_SCANCODE_RIGHT;
    case SDL_SCANCODE_KP_1: return SDL_SCANCODE_END;
    case SDL_SCANCODE_KP_2: return SDL_SCANCODE_DOWN;
    case SDL_SCANCODE_KP_3: return SDL_SCANCODE_PAGEDOWN;
    case SDL_SCANCODE_KP_0: return SDL_SCANCODE_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return SDL_SCANCODE_DELETE;
    default: return key;
    }
}

// A plain 0 is dropped rather than queued, because a 0 in the queue announces an extended key and
// the next code would be taken for its scan code.
void push(unsigned code)
{
    if (code & EXTENDED) {
        key_queue_push_extended(static_cast<unsigned char>(code));
    } else if (code != NONE) {
        key_queue_push(static_cast<unsigned char>(code));
    }
}

} // namespace

void WindowKeys::key_down(const SDL_Keysym &key)
{
    const bool alt = key.mod & KMOD_ALT;
    const bool ctrl = key.mod & KMOD_CTRL;
    const bool shift = key.mod & KMOD_SHIFT;
    // Set before any return below, so that it always describes the latest key, including one that
    // queues nothing.
    text_taken_ = alt || ctrl;
    // With Num Lock on, a keypad digit keeps its own scancode, matches nothing below and is left
    // to text(). With it off, keypad 8 becomes Up and is found in the table.
    const SDL_Scancode place = key.mod & KMOD_NUM ? key.scancode : keypad_as_cursor(key.scancode);
    for (const PcKey &k : KEYS) {
        if (k.key == place) {
            // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift: Ctrl+Shift+Left
            // queues the code of Ctrl+Left.
            push(alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain);
            return;
        }
    }
    // F1 with a modifier goes on to the range below and reaches the program.
    if (place == SDL_SCANCODE_F1 && !alt && !ctrl && !shift) {
        toggle_key_card(); // the displays' key, never the program's
        return;
    }
    if (place >= SDL_SCANCODE_F1 && place <= SDL_SCANCODE_F10) {
        // F1 to F10 follow one another both in SDL's scancodes and in each group of PC codes, so
        // an offset is enough: Shift+F3 has n = 2 and gives SHIFT_F1 + 2. F11 does not continue
        // the run and has its row in the table.
        const unsigned n = place - SDL_SCANCODE_F1;
        push(EXTENDED | ((alt     ? scan::ALT_F1
                          : ctrl  ? scan::CTRL_F1
                          : shift ? scan::SHIFT_F1
                                  : scan::F1) +
                         n));
        return;
    }
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) {
        // Alt goes by the key's place, Ctrl by the letter the layout gives it: Ctrl+C is 99 - 97 +
        // 1 = 3. A letter with neither queues nothing here, since text() delivers it and it would
        // otherwise arrive twice.
        if (alt)
            push(EXTENDED | scan::ALT_LETTER[place - SDL_SCANCODE_A]);
        else if (ctrl && key.sym >= SDLK_a && key.sym <= SDLK_z)
            push(static_cast<unsigned>(key.sym - SDLK_a + 1)); // Ctrl+A is 1, as typed on the layout
    }
}

void WindowKeys::text(const char *utf8)
{
    if (text_taken_)
        return;
    // ASCII only: the PC's code page would need a table for the rest.
    for (const char *c = utf8; *c; ++c) {
        const auto code = static_cast<unsigned char>(*c);
        // Every byte of a longer UTF-8 character is 128 or more, so é (C3 A9) queues nothing at
        // all. Control characters are left out because key_down() queues Enter, Tab and the like.
        if (code >= 32 && code < 127)
            key_queue_push(code);
    }
}
