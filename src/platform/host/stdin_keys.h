// Standard input as a keyboard. From a terminal, keys arrive as the terminal
// encodes them and are translated to PC codes. From a pipe or a file, every
// byte is one PC code as it stands, and once the input has ended every read
// gives ESC, so a scripted run always ends.
#pragma once
#include <cstddef>
#include <string>

#include "platform/host/terminal.h"

class StdinKeys {
public:
    StdinKeys();

    // Move what standard input has to offer into the key queue, waiting at
    // most timeout_ms for it. Returns at once when nothing is there and
    // timeout_ms is 0.
    void poll(int timeout_ms);

private:
    void take_pipe_bytes(const unsigned char *bytes, size_t n);

    RawTerminal terminal_;
    bool ended_ = false;
    std::string pending_; // terminal bytes not yet translated (an unfinished sequence)
};

// Translates terminal input to PC key codes. Consumes whole keys from the
// front of bytes; an escape sequence cut short stays there unless
// flush_lone_escape says no more is coming.
void translate_terminal_keys(std::string &bytes, bool flush_lone_escape);
