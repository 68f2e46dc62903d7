// The window's keys as the PC codes the loop reads: text for characters, key
// presses for everything else, each code as the PC's BIOS gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/key_card.h"
#include "platform/machine/key_queue.h"
#include "platform/services/keyboard.h"
#include "platform/host/keys/window_keys.h"

namespace {

// Being unsigned, it compares as 255 with the int that getch returns; as a signed char it would
// compare as -1.
constexpr unsigned char END = 0xFF; // no key below gives it

// What the queue holds up to a marker pushed after the keys.
std::vector<int> queued()
{
    // Pushed last, so the loop below has a stop even when the keys queued nothing; the result is
    // then an empty list.
    key_queue_push(END);
    std::vector<int> codes;
    // Reading up to the marker takes the marker out too, so the next call starts from an empty
    // queue. The marker itself is not part of the result.
    for (int c = getch(); c != END; c = getch())
        codes.push_back(c);
    return codes;
}

// Scancode and keycode are given separately, so a case can place a letter on another physical key,
// as a different keyboard layout does.
SDL_Keysym key(SDL_Scancode scancode, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE)
{
    return SDL_Keysym{scancode, sym, mod, 0};
}

// An empty codes list means that the press alone must queue nothing.
struct KeyCase {
    const char *name;
    SDL_Keysym key;
    std::vector<int> codes;
};

TEST(WindowKeys, KeyPressesGiveThePcCodes)
{
    const KeyCase cases[] = {
        {"Esc", key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {27}},
        {"Backspace", key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), {8}},
        {"Enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN), {13}},
        {"keypad Enter", key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), {13}},
        {"Tab", key(SDL_SCANCODE_TAB, SDLK_TAB), {9}},
        {"Shift+Tab", key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), {0, 15}},
        {"Up", key(SDL_SCANCODE_UP, SDLK_UP), {0, 72}},
        {"Down", key(SDL_SCANCODE_DOWN, SDLK_DOWN), {0, 80}},
        {"Left", key(SDL_SCANCODE_LEFT, SDLK_LEFT), {0, 75}},
        {"Right", key(SDL_SCANCODE_RIGHT, SDLK_RIGHT), {0, 77}},
        {"Ctrl+Up", key(SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL), {0, 141}},
        {"Ctrl+Down", key(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_RCTRL), {0, 145}},
        {"Ctrl+Left", key(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), {0, 115}},
        {"Ctrl+Right", key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL), {0, 116}},
        {"Shift+Up", key(SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT), {0, 72}},
        {"F5", key(SDL_SCANCODE_F5, SDLK_F5), {0, 63}},
        {"F10", key(SDL_SCANCODE_F10, SDLK_F10), {0, 68}},
        {"Shift+F1", key(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT), {0, 84}},
        {"Ctrl+F10", key(SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL), {0, 103}},
        {"Alt+F4", key(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), {0, 107}},
        {"F11", key(SDL_SCANCODE_F11, SDLK_F11), {0, 133}},
        {"Home", key(SDL_SCANCODE_HOME, SDLK_HOME), {0, 71}},
        {"End", key(SDL_SCANCODE_END, SDLK_END), {0, 79}},
        {"Page Up", key(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), {0, 73}},
        {"Page Down", key(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), {0, 81}},
        {"Insert", key(SDL_SCANCODE_INSERT, SDLK_INSERT), {0, 82}},
        {"Delete", key(SDL_SCANCODE_DELETE, SDLK_DELETE), {0, 83}},
        {"Ctrl+Home", key(SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL), {0, 119}},
        {"keypad 8 without Num Lock", key(SDL_SCANCODE_KP_8, SDLK_KP_8), {0, 72}},
        {"keypad . without Num Lock", key(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), {0, 83}},
        {"keypad 8 with Num Lock: its digit comes as text", key(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), {}},
        {"Ctrl+A", key(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), {1}},
        {"Ctrl+Z on a layout with Z where Y is", key(SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL), {26}},
        {"Alt+Q", key(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT), {0, 16}},
        {"Alt+M", key(SDL_SCANCODE_M, SDLK_m, KMOD_RALT), {0, 50}},
        {"a letter alone: its text counts", key(SDL_SCANCODE_A, SDLK_a), {}},
        {"Shift alone", key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), {}},
        {"Caps Lock", key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), {}},
        {"Print Screen, which the PC reads no code for", key(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN), {}},
    };
    for (const KeyCase &c : cases) {
        WindowKeys keys;
        keys.key_down(c.key);
        EXPECT_EQ(queued(), c.codes) << c.name;
    }
}

// F1 is the displays' key: it shows the key card and hides it again, and
// the loop never reads it (no 0 and 59 in the buffer). With Shift, Ctrl or
// Alt it is the PC's key as before.
TEST(WindowKeys, F1ShowsAndHidesTheKeyCardAndQueuesNothing)
{
    WindowKeys keys;
    const bool before = key_card_shown();
    keys.key_down(key(SDL_SCANCODE_F1, SDLK_F1));
    EXPECT_EQ(queued(), std::vector<int>{});
    EXPECT_EQ(key_card_shown(), !before);
    keys.key_down(key(SDL_SCANCODE_F1, SDLK_F1));
    EXPECT_EQ(queued(), std::vector<int>{});
    EXPECT_EQ(key_card_shown(), before);
    keys.key_down(key(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT));
    keys.key_down(key(SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL));
    EXPECT_EQ(queued(), (std::vector<int>{0, 84, 0, 94}));
    EXPECT_EQ(key_card_shown(), before);
}

TEST(WindowKeys, TextGivesItsAsciiCodesAsTyped)
{
    WindowKeys keys;
    // The press of a plain, shifted or caps-locked letter adds no code here. If it did, each
    // letter would appear twice in the list below.
    keys.key_down(key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT));
    keys.text("A");
    keys.key_down(key(SDL_SCANCODE_A, SDLK_a, KMOD_CAPS));
    keys.text("A");
    keys.key_down(key(SDL_SCANCODE_Z, SDLK_z));
    keys.text("z");
    keys.text(" 0!~");     // several characters in one event
    // Both UTF-8 bytes lie above 0x7F, and neither may reach the queue as a code of its own.
    keys.text("\xC3\xA9"); // e acute: no ASCII code
    EXPECT_EQ(queued(), (std::vector<int>{'A', 'A', 'z', ' ', '0', '!', '~'}));
}

// The key press with Ctrl or Alt has given the PC's code; the character the
// text input still reports for it must not come twice.
TEST(WindowKeys, TextOfAKeyHeldWithCtrlOrAltIsNotQueuedAgain)
{
    // One object takes all the events, because whether a text counts depends on the key press
    // before it.
    WindowKeys keys;
    keys.key_down(key(SDL_SCANCODE_X, SDLK_x, KMOD_LALT));
    keys.text("x");
    keys.key_down(key(SDL_SCANCODE_B, SDLK_b, KMOD_LCTRL));
    keys.text("b");
    // This press carries no modifier, so it must end the holding back of text; otherwise the y
    // would be lost.
    keys.key_down(key(SDL_SCANCODE_Y, SDLK_y)); // Alt and Ctrl let go again
    keys.text("y");
    // Alt+X gives 0, 45 and Ctrl+B gives 2, each without its text; only the y comes from text.
    EXPECT_EQ(queued(), (std::vector<int>{0, 45, 2, 'y'}));
}

} // namespace
