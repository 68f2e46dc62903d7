// Raw keyboard mode for a terminal on standard input: no echo, no line
// editing, Enter as 13. The terminal is put back as it was whenever the
// program ends or stops (platform/host/process_edges.h), and taken again
// when it goes on.
#pragma once

class RawTerminal {
public:
    RawTerminal(); // does nothing when standard input is not a terminal
    ~RawTerminal();
    RawTerminal(const RawTerminal &) = delete;
    RawTerminal &operator=(const RawTerminal &) = delete;

    bool active() const { return active_; }
    // The terminal as it was, from now on (the destructor's, earlier).
    void release();

private:
    bool active_ = false;
};
