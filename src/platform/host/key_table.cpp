/*
 * Holds the list of keys as constant data and lays a row out as one line of text. key_rows() gives
 * a view of an array that lives as long as the program, so a caller may keep it. The key card
 * splits the names at ", " to mark them, so a row has to keep exactly that separator.
 */
#include "platform/host/key_table.h"

namespace {

constexpr KeyRow ROWS[] = {
    {"ESC", "end the program", false},
    {"I, F, M", "fixed-point, floating-point, mathematical method", false},
    {"W", "draw nothing: the last picture stays (a filter compounds on it)", false},
    {"G, C", "grayscale filters (index arithmetic), colour filters", false},
    {"N", "no filter", false},
    {"B", "bilinear (grayscale), bilinear through the blend table (colour)", false},
    {"T, A", "trilinear (grayscale), accurate colour bilinear (colour)", false},
    {"H", "ghosting filter (grayscale only)", false},
    {"Left, Right", "spin faster to the left, to the right; Ctrl: eight times as much", false},
    {"Up, Down", "scale the picture up, down; Ctrl: ten times as much", false},
    {"S, U", "turn by an eighth of a turn and stop spinning", false},
    {"Y", "still image at scale 1", false},
    {"Z", "the standard setting of the closing text's frame rates", false},
    {"P", "pace: off (unpaced), one frame per picture shown, the 486's rate", false},
    {"E", "precision view: tint and count the pixels off the exact texel", false},
    {"Backspace", "nothing, whatever the help screen says (S, U and Y stop the spin)", false},
    {"Alt+Enter", "fullscreen on or off (the window, the page)", true},
    {"F12", "save the screen as quilven-NNNN.png (the window)", true},
    {"Shift+F12", "record the screen: quilven-NNNN.gif; again: end (window, terminal)", true},
    {"F1", "all keys on a card over the picture; F1 again hides it", true},
};

} // namespace

std::span<const KeyRow> key_rows() { return ROWS; }

std::string key_line(const KeyRow &row)
{
    std::string line = std::string(" ") + row.keys;
    // 14 characters: the space, 12 for the keys and one as a gap. " I, F, M" is padded from 8, and
    // keys longer than 13 would be cut. Of 80 columns, 66 are left for the effect.
    line.resize(1 + KEY_COLUMN + 1, ' ');
    return line + row.effect;
}
