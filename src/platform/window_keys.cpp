/*
 * Translates SDL key presses and typed text into the byte codes a PC program reads from its key
 * queue. Keys with fixed codes, and letters held with Alt or Ctrl, are queued by key_down();
 * ordinary characters are left to text(), which receives them with the keyboard layout already
 * applied. The two share text_taken_, which each key press sets anew and which stops a character
 * from being queued a second time when Alt or Ctrl is down. A key's press must therefore reach
 * key_down() before its text reaches text().
 */
#include "platform/window_keys.h"

#include "platform/keyboard.h"

namespace {

// Lies above the byte range, so an extended code cannot be confused with a plain one: EXTENDED |
// 72 is Up, while 72 alone is the letter H.
constexpr unsigned EXTENDED = 0x100; // queued as 0, then the low byte
constexpr unsigned NONE = 0;

// One key's four codes, each either a plain byte or EXTENDED with a scan code in its low byte.
struct PcKey {
    SDL_Scancode key;
    unsigned plain, shift, ctrl, alt;
};

// The codes the BIOS gives for each key alone and with Shift, Ctrl or Alt.
// F12 is not here: the window keeps it for screenshots.
constexpr PcKey KEYS[] = {
    {SDL_SCANCODE_ESCAPE, 27, 27, 27, EXTENDED | 1},
    {SDL_SCANCODE_BACKSPACE, 8, 8, 127, EXTENDED | 14},
    {SDL_SCANCODE_TAB, 9, EXTENDED | 15, EXTENDED | 148, EXTENDED | 165},
    {SDL_SCANCODE_RETURN, 13, 13, 10, EXTENDED | 28},
    {SDL_SCANCODE_KP_ENTER, 13, 13, 10, EXTENDED | 166},
    {SDL_SCANCODE_UP, EXTENDED | 72, EXTENDED | 72, EXTENDED | 141, EXTENDED | 152},
    {SDL_SCANCODE_DOWN, EXTENDED | 80, EXTENDED | 80, EXTENDED | 145, EXTENDED | 160},
    {SDL_SCANCODE_LEFT, EXTENDED | 75, EXTENDED | 75, EXTENDED | 115, EXTENDED | 155},
    {SDL_SCANCODE_RIGHT, EXTENDED | 77, EXTENDED | 77, EXTENDED | 116, EXTENDED | 157},
    {SDL_SCANCODE_HOME, EXTENDED | 71, EXTENDED | 71, EXTENDED | 119, EXTENDED | 151},
    {SDL_SCANCODE_END, EXTENDED | 79, EXTENDED | 79, EXTENDED | 117, EXTENDED | 159},
    {SDL_SCANCODE_PAGEUP, EXTENDED | 73, EXTENDED | 73, EXTENDED | 132, EXTENDED | 153},
    {SDL_SCANCODE_PAGEDOWN, EXTENDED | 81, EXTENDED | 81, EXTENDED | 118, EXTENDED | 161},
    {SDL_SCANCODE_INSERT, EXTENDED | 82, EXTENDED | 82, EXTENDED | 146, EXTENDED | 162},
    {SDL_SCANCODE_DELETE, EXTENDED | 83, EXTENDED | 83, EXTENDED | 147, EXTENDED | 163},
    {SDL_SCANCODE_F1, EXTENDED | 59, EXTENDED | 84, EXTENDED | 94, EXTENDED | 104},
    {SDL_SCANCODE_F2, EXTENDED | 60, EXTENDED | 85, EXTENDED | 95, EXTENDED | 105},
    {SDL_SCANCODE_F3, EXTENDED | 61, EXTENDED | 86, EXTENDED | 96, EXTENDED | 106},
    {SDL_SCANCODE_F4, EXTENDED | 62, EXTENDED | 87, EXTENDED | 97, EXTENDED | 107},
    {SDL_SCANCODE_F5, EXTENDED | 63, EXTENDED | 88, EXTENDED | 98, EXTENDED | 108},
    {SDL_SCANCODE_F6, EXTENDED | 64, EXTENDED | 89, EXTENDED | 99, EXTENDED | 109},
    {SDL_SCANCODE_F7, EXTENDED | 65, EXTENDED | 90, EXTENDED | 100, EXTENDED | 110},
    {SDL_SCANCODE_F8, EXTENDED | 66, EXTENDED | 91, EXTENDED | 101, EXTENDED | 111},
    {SDL_SCANCODE_F9, EXTENDED | 67, EXTENDED | 92, EXTENDED | 102, EXTENDED | 112},
    {SDL_SCANCODE_F10, EXTENDED | 68, EXTENDED | 93, EXTENDED | 103, EXTENDED | 113},
    {SDL_SCANCODE_F11, EXTENDED | 133, EXTENDED | 135, EXTENDED | 137, EXTENDED | 139},
};

// PC scan codes of the letter keys A to Z, which Alt+letter gives.
constexpr unsigned char LETTER_SCAN[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Without Num Lock the keypad is the cursor block.
SDL_Scancode keypad_as_cursor(SDL_Scancode key)
{
    // Keypad 5 and Enter have no case and come back unchanged; Enter has its own row in KEYS.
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

void push(unsigned code)
{
    // EXTENDED | 72 is queued as 0 and then 72, since the cast drops the 0x100 bit. The reader
    // relies on the 0 coming first.
    if (code & EXTENDED) {
        key_queue_push(0);
        key_queue_push(static_cast<unsigned char>(code));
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
    // Set before any return below, so it holds for every press, including those that queue
    // nothing.
    text_taken_ = alt || ctrl;
    // With Num Lock on, keypad digits keep their own scancodes, match no row of KEYS and are left
    // to text().
    const SDL_Scancode place = key.mod & KMOD_NUM ? key.scancode : keypad_as_cursor(key.scancode);
    for (const PcKey &k : KEYS) {
        if (k.key == place) {
            // When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift: Ctrl+Alt+F1
            // gives the Alt code, 0 then 104.
            push(alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain);
            return;
        }
    }
    // Letters without Alt or Ctrl queue nothing here; text() supplies them. Alt goes by the key's
    // position, so the key at A gives 0 then 30, whereas Ctrl goes by the layout's symbol, so
    // Ctrl+C gives 3.
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) {
        if (alt)
            push(EXTENDED | LETTER_SCAN[place - SDL_SCANCODE_A]);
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
        // Unsigned, so that bytes of a multi-byte UTF-8 character read as 128 or more and fail the
        // range test; none of them slips through as a stray code. Control codes such as Enter and
        // Tab are skipped too, because key_down() has queued them.
        const auto code = static_cast<unsigned char>(*c);
        if (code >= 32 && code < 127)
            key_queue_push(code);
    }
}
