// The line under the terminal display's picture: what the program says it
// is doing (its title) and what the display does about a slow link, on the
// terminal's last row; the terminal's own title (OSC 2) says the program's
// words too, as the window's title bar does.
#pragma once
#include <string>

class StatusLine {
public:
    // The row it goes on, and its width in cells; drawn anew next time.
    void fit(int row, int cols);
    // Appends what brings the row to text, and the terminal's title to
    // "quilven - title" (plain "quilven" for none); nothing when they show it.
    void draw(const std::string &title, const std::string &text, std::string &out);

private:
    int row_ = 0, cols_ = 0;
    std::string shown_, title_;
    bool drawn_ = false, titled_ = false;
};

// Entered and left with the picture's screen: the terminal's title as it
// was is kept, and put back.
constexpr char SAVE_TITLE[] = "\033[22;0t";
constexpr char RESTORE_TITLE[] = "\033[23;0t";
