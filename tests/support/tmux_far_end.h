// A tmux pane as the terminal at the far end of a link (far_link.h), as
// when ssh runs in a pane: what comes over the link goes through one named
// pipe to the pane, and what the pane sends back (the keys typed into it,
// its answers to the program's questions) through another.
#pragma once
#include <string>

#include "tmux_pane.h"

class TmuxFarEnd {
public:
    TmuxFarEnd(int cols, int rows);
    ~TmuxFarEnd();
    TmuxFarEnd(const TmuxFarEnd &) = delete;
    TmuxFarEnd &operator=(const TmuxFarEnd &) = delete;

    int to() const { return to_; }     // the bytes for the pane
    int from() const { return from_; } // what it sends back
    TmuxPane &pane() { return pane_; }

private:
    std::string to_path_, from_path_;
    int from_ = -1; // opened before the pane, whose writer then finds a reader
    TmuxPane pane_;
    int to_ = -1;
};
