// A real terminal for the tests: one tmux pane of a server of the test's
// own, running a command. The test types into it with send-keys and reads
// the screen back with capture-pane, colours included.
#pragma once
#include <string>
#include <vector>

constexpr char TMUX_ENDED[] = "ENDED ";

class TmuxPane {
public:
    // Runs argv in a pane of cols x rows cells (no status line) from a
    // shell, as a user would: when it ends, the shell prints its exit status
    // (ENDED and the number) and waits, leaving the terminal as it was left.
    TmuxPane(const std::vector<std::string> &argv, int cols, int rows);
    ~TmuxPane(); // ends the server, and with it the command
    TmuxPane(const TmuxPane &) = delete;
    TmuxPane &operator=(const TmuxPane &) = delete;

    void send_keys(const std::vector<std::string> &keys); // tmux key names: "x", "Escape", "M-Enter"
    void resize(int cols, int rows);
    // The screen the pane shows now, as escape sequences a terminal takes
    // in: every cell with its colours, rows apart by CR LF.
    std::string capture() const;
    // A tmux format of the pane: "#{alternate_on}", "#{pane_dead}", ...
    std::string query(const std::string &format) const;
    // The plain text of the screen, rows apart by newlines.
    std::string text() const;
    // The same with the scrollback above it, wrapped lines joined.
    std::string text_with_history() const;
    // Waits until the command has ended: its exit status, or -1 when it
    // still runs after that long.
    int wait_exit(int seconds = 30) const;

private:
    std::string tmux(const std::vector<std::string> &args) const;

    std::string socket_;
};
