// The PC's key codes: the ASCII codes of the keys the program names, and the
// scan codes that follow a 0 for the extended keys, as the BIOS gives them.
#pragma once

constexpr unsigned char KEY_BACKSPACE = 8;
constexpr unsigned char KEY_TAB = 9;
constexpr unsigned char KEY_CTRL_ENTER = 10;
constexpr unsigned char KEY_ENTER = 13;
constexpr unsigned char KEY_ESC = 27;
constexpr unsigned char KEY_CTRL_BACKSPACE = 127;

namespace scan {

constexpr unsigned char ALT_ESC = 1, ALT_BACKSPACE = 14, SHIFT_TAB = 15, ALT_ENTER = 28;
constexpr unsigned char F1 = 59;       // F1 to F10: 59 to 68
constexpr unsigned char SHIFT_F1 = 84; // 84 to 93
constexpr unsigned char CTRL_F1 = 94;  // 94 to 103
constexpr unsigned char ALT_F1 = 104;  // 104 to 113
constexpr unsigned char F11 = 133, F12 = 134, SHIFT_F11 = 135, CTRL_F11 = 137, ALT_F11 = 139;

constexpr unsigned char HOME = 71, UP = 72, PAGE_UP = 73, LEFT = 75, RIGHT = 77, END = 79, DOWN = 80,
                        PAGE_DOWN = 81, INSERT = 82, DELETE = 83;
constexpr unsigned char CTRL_LEFT = 115, CTRL_RIGHT = 116, CTRL_END = 117, CTRL_PAGE_DOWN = 118,
                        CTRL_HOME = 119, CTRL_PAGE_UP = 132, CTRL_UP = 141, CTRL_DOWN = 145,
                        CTRL_INSERT = 146, CTRL_DELETE = 147, CTRL_TAB = 148;
constexpr unsigned char ALT_HOME = 151, ALT_UP = 152, ALT_PAGE_UP = 153, ALT_LEFT = 155, ALT_RIGHT = 157,
                        ALT_END = 159, ALT_DOWN = 160, ALT_PAGE_DOWN = 161, ALT_INSERT = 162,
                        ALT_DELETE = 163, ALT_TAB = 165, ALT_KEYPAD_ENTER = 166;

// Alt with the digit keys 1 to 9 and 0, then with - and =.
constexpr unsigned char ALT_1 = 120, ALT_MINUS = 130, ALT_EQUALS = 131;
// Alt with the punctuation keys ] ; ' ` \ , . /
constexpr unsigned char ALT_RIGHT_BRACKET = 27, ALT_SEMICOLON = 39, ALT_QUOTE = 40, ALT_BACKQUOTE = 41,
                        ALT_BACKSLASH = 43, ALT_COMMA = 51, ALT_PERIOD = 52, ALT_SLASH = 53;

// Alt with the letter keys A to Z.
constexpr unsigned char ALT_LETTER[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

} // namespace scan
