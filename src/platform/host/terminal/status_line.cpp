/*
 * Brings one terminal row and the terminal's title up to date, appending escape sequences for
 * either one only when it differs from what was last drawn.
 */
#include "platform/host/terminal/status_line.h"

#include "platform/host/terminal/terminal_picture.h"

namespace {

// The text as one row can show it: printable ASCII, at most cols characters.
std::string one_row(const std::string &text, int cols)
{
    std::string row;
    for (char c : text) {
        if (static_cast<int>(row.size()) >= cols)
            break;
        // Control bytes and each byte of a UTF-8 character turn into spaces, so an ESC in the text
        // starts no sequence.
        row += c >= ' ' && c <= '~' ? c : ' ';
    }
    return row;
}

} // namespace

void StatusLine::fit(int row, int cols)
{
    row_ = row;
    cols_ = cols;
    drawn_ = false;
}

void StatusLine::draw(const std::string &title, const std::string &text, std::string &out)
{
    const std::string name = title.empty() ? "quilven" : "quilven - " + one_row(title, 200);
    if (!titled_ || name != title_) {
        title_ = name;
        titled_ = true;
        out += "\033]2;" + title_ + "\033\\";
    }
    const std::string row = one_row(text, cols_);
    if (drawn_ && row == shown_)
        return;
    shown_ = row;
    drawn_ = true;
    append_cursor_to(out, 0, row_);
    // Reset first, so that neither the text nor the erased rest of the row takes colours left by
    // the picture.
    out += "\033[0m";
    out += row;
    out += "\033[K";
}
