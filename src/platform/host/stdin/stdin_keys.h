// Standard input as a keyboard. From a terminal, keys arrive as the terminal
// encodes them and are translated to PC codes. From a pipe or a file, every
// byte is one PC code as it stands. The input may end, or fail (a terminal
// that has gone away); what follows then is the keyboard's to say
// (PC::poll_keyboards, platform/host/pc.cpp).
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>

#include "platform/host/stdin/answer_count.h"
#include "platform/host/stdin/terminal.h"
#include "platform/host/stdin/terminal_replies.h"

// Terminal bytes not yet translated.
struct TerminalInput {
    std::string pending;   // the start of an escape sequence not finished yet
    bool dropping = false; // inside a sequence too long for any key: skipped up to its final byte
    TerminalReplies replies{}; // the terminal's answers while a question waits for them
    bool unfinished() const { return !pending.empty() || dropping; }
};

// Translates the terminal bytes in input.pending to PC key codes, in time
// linear in their number. Consumes whole keys from the front; an escape
// sequence cut short stays, until the wait for its rest has run out (a lone
// ESC is then the ESC key). ESC and another key at once are Alt with that
// key. A sequence longer than any key's is dropped whole. F1 queues nothing:
// it shows or hides the key card (platform/host/key_card.h); nor does
// Shift+F12, which starts or ends a recording (platform/host/record_switch.h).
// The terminal's
// answers to questions (device attributes, window reports, application
// program commands, device control strings) are no keys: they go to
// input.replies (kept there only while a question waits), and one cut short
// by the wait is dropped.
void translate_terminal_keys(TerminalInput &input, bool wait_ran_out);

class StdinKeys {
public:
    StdinKeys();

    // Move what standard input has to offer into the key queue, waiting at
    // most timeout_ms for it: a terminal's bytes as they come (keys beyond
    // a full buffer dropped), a pipe's next key when the buffer is empty.
    // Returns at once when nothing is there and timeout_ms is 0.
    void poll(int timeout_ms);

    // The input has ended or failed: no key will come from it.
    bool exhausted() const { return ended_; }

    // Writes question to the terminal, followed by a request for its device
    // attributes, and waits at most timeout_ms for the answers. Returns the
    // terminal's answers as they came (empty when standard input is no
    // terminal); keys typed meanwhile are queued as usual.
    std::string ask_terminal(const std::string &question, int timeout_ms);

    // Device attributes answers that come while ask_terminal waits for
    // none: counted here for a display that asks after each picture. Other
    // answers that come then are dropped.
    AnswerCount &answers() { return answers_; }
    // Whether standard input is the terminal, whose answers come here.
    bool reads_terminal() const { return terminal_.active(); }
    // The terminal's own modes back for good, at power-off: no key is read
    // after this.
    void put_back_terminal() { terminal_.release(); }

private:
    using Clock = std::chrono::steady_clock;

    // Up to size bytes of standard input, waiting at most timeout_ms for
    // them; notes its end.
    ssize_t read_stdin(unsigned char *buffer, size_t size, int timeout_ms);
    void read_piped(int timeout_ms);
    void read_terminal(int timeout_ms);

    RawTerminal terminal_;
    bool ended_ = false;
    bool zero_held_ = false; // a pipe's 0, whose scan code has not come yet
    TerminalInput input_;
    AnswerCount answers_;
    Clock::time_point last_byte_; // when the terminal's last byte came
};
