#include "platform/host/stdin/stdin_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/host/key_card.h"
#include "platform/host/record_switch.h"
#include "platform/machine/key_queue.h"
#include "platform/machine/scan_codes.h"

namespace {

constexpr auto ESCAPE_WAIT =
    std::chrono::milliseconds(25);  // how long a lone ESC waits for the rest of a sequence
// How long the start of a terminal's answer waits for its rest, which a
// slow link may bring in parts: its tail must not be typed as keys.
constexpr auto REPLY_WAIT = std::chrono::milliseconds(250);
// From a terminal, where answers come too: a flood of them (or of keys,
// which the full key buffer drops) is read through in few frames.
constexpr size_t TERMINAL_READ = 4096;
// Far more than any key's sequence (ESC [ 2 4 ; 5 ~ is 7 bytes): a longer
// one is no key, and is dropped whole.
constexpr size_t LONGEST_KEY = 16;
// The terminal's answers to questions are longer (device attributes list
// every feature), but bounded too.
constexpr size_t LONGEST_REPLY = 256;
constexpr int LARGEST_PARAMETER = 1000; // a parameter stops growing here: no key's is this large

bool final_byte(char c) { return c >= '@' && c <= '~'; }

// Whether s starts a device control string that answers a question
// (DECRQSS: ESC P 1 $ r ... or ESC P 0 $ r), rather than Alt+Shift+P.
bool starts_control_string(std::string_view s)
{
    return s.size() >= 3 && s[1] == 'P' && (s[2] == '0' || s[2] == '1');
}

// Whether s starts the way only the terminal's answers do: an application
// program command (ESC _), a device control string or private device
// attributes (ESC [ ?).
bool starts_reply(std::string_view s)
{
    return s.size() >= 2 &&
           (s[1] == '_' || starts_control_string(s) || (s[1] == '[' && s.size() >= 3 && s[2] == '?'));
}

// Whether replies holds the answer to a device attributes request, which a
// terminal gives after those to everything asked before it.
bool answers_attributes(const std::string &replies)
{
    return replies.size() >= 4 && replies.back() == 'c' && replies.find("\033[?") != std::string::npos;
}

// F1, whatever a terminal sends with it, is the displays' own: it shows
// or hides the key card and queues nothing.
void extended(unsigned char scan)
{
    if (scan == scan::F1) {
        toggle_key_card();
        return;
    }
    key_queue_push_extended(scan);
}

// PC scan code of a cursor-key final byte (ESC [ A ...), 0 when none.
unsigned char cursor_scan(char final, bool ctrl)
{
    switch (final) {
    case 'A': return ctrl ? scan::CTRL_UP : scan::UP;
    case 'B': return ctrl ? scan::CTRL_DOWN : scan::DOWN;
    case 'C': return ctrl ? scan::CTRL_RIGHT : scan::RIGHT;
    case 'D': return ctrl ? scan::CTRL_LEFT : scan::LEFT;
    case 'H': return ctrl ? scan::CTRL_HOME : scan::HOME;
    case 'F': return ctrl ? scan::CTRL_END : scan::END;
    case 'P': // F1 .. F4 (ESC O P ..)
    case 'Q':
    case 'R':
    case 'S': return static_cast<unsigned char>(scan::F1 + (final - 'P'));
    default: return 0;
    }
}

// PC scan code of ESC [ n ~, 0 when none.
unsigned char tilde_scan(int n)
{
    switch (n) {
    case 1:
    case 7: return scan::HOME;
    case 2: return scan::INSERT;
    case 3: return scan::DELETE;
    case 4:
    case 8: return scan::END;
    case 5: return scan::PAGE_UP;
    case 6: return scan::PAGE_DOWN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<unsigned char>(scan::F1 + (n - 11)); // F1 .. F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return static_cast<unsigned char>(scan::F1 + 5 + (n - 17)); // F6 .. F10
    case 23: return scan::F11;
    case 24: return scan::F12;
    default: return 0;
    }
}

// PC scan code of Alt with a key that a terminal sends as ESC and the key's
// own byte, 0 when the PC has none. Alt+Enter has none here: only the window
// takes it, for fullscreen. (Alt+[ and Alt+Shift+O cannot be told from the
// start of a cursor key's sequence.)
unsigned char alt_scan(unsigned char key)
{
    if (key >= 'a' && key <= 'z')
        return scan::ALT_LETTER[key - 'a'];
    if (key >= 'A' && key <= 'Z')
        return scan::ALT_LETTER[key - 'A'];
    if (key >= '1' && key <= '9')
        return static_cast<unsigned char>(scan::ALT_1 + (key - '1'));
    switch (key) {
    case '0': return scan::ALT_1 + 9;
    case '-': return scan::ALT_MINUS;
    case '=': return scan::ALT_EQUALS;
    case ']': return scan::ALT_RIGHT_BRACKET;
    case ';': return scan::ALT_SEMICOLON;
    case '\'': return scan::ALT_QUOTE;
    case '`': return scan::ALT_BACKQUOTE;
    case '\\': return scan::ALT_BACKSLASH;
    case ',': return scan::ALT_COMMA;
    case '.': return scan::ALT_PERIOD;
    case '/': return scan::ALT_SLASH;
    case KEY_TAB: return scan::ALT_TAB;
    case KEY_BACKSPACE:
    case 127: return scan::ALT_BACKSPACE;
    default: return 0;
    }
}

// Length of the application program command or device control string at
// the front of s (ESC _ or ESC P up to ESC \ or BEL): a terminal's answer, never a key. 0 while unfinished.
size_t take_string(std::string_view s)
{
    for (size_t i = 2; i < s.size(); ++i) {
        if (s[i] == '\a')
            return i + 1;
        if (s[i] == '\033' && i + 1 < s.size())
            return s[i + 1] == '\\' ? i + 2 : i; // another ESC cuts it short
    }
    return 0;
}

// Length of the escape sequence at the front of s (s[0] is ESC), 0 when it is
// not complete yet. Queues its key, if the PC has one; a terminal's answer
// goes to replies.
size_t take_escape(std::string_view s, TerminalReplies &replies)
{
    if (s.size() < 2)
        return 0;
    const char intro = s[1];
    if (intro == 'O') { // SS3: ESC O x
        if (s.size() < 3)
            return 0;
        if (unsigned char scan = cursor_scan(s[2], false))
            extended(scan);
        return 3;
    }
    if (intro == 'P' && s.size() < 3)
        return 0; // a device control string, or Alt+Shift+P, as the next byte says
    if (intro == '_' || starts_control_string(s)) {
        const size_t n = take_string(s);
        replies.add(s.substr(0, n));
        return n;
    }
    if (intro == '\033') { // ESC ESC: the first is the ESC key itself
        key_queue_push(KEY_ESC);
        return 1;
    }
    if (intro != '[') { // ESC and a key at once: Alt with that key
        if (unsigned char scan = alt_scan(static_cast<unsigned char>(intro)))
            extended(scan);
        return 2;
    }
    if (s.size() >= 3 && s[2] == '[') { // Linux console F1..F5: ESC [ [ A..E
        if (s.size() < 4)
            return 0;
        if (s[3] >= 'A' && s[3] <= 'E')
            extended(static_cast<unsigned char>(scan::F1 + (s[3] - 'A')));
        return 4;
    }
    // CSI: parameters, then a final byte from @ to ~.
    size_t i = 2;
    int params[2] = {0, 0};
    int count = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (count < 2 && params[count] < LARGEST_PARAMETER) // larger ones name no key
                params[count] = params[count] * 10 + (c - '0');
        } else if (c == ';') {
            ++count;
        } else if (c == '\033') {
            return i; // cut short (an answer's first half): what follows is a sequence of its own
        } else if (final_byte(c)) {
            break;
        }
    }
    if (i == s.size())
        return 0;
    const char final = s[i];
    // Device attributes (ESC [ ? ... c) and window reports (ESC [ ... t)
    // answer the display's questions.
    if ((final == 'c' && s[2] == '?') || final == 't') {
        replies.add(s.substr(0, i + 1));
        return i + 1;
    }
    const bool ctrl = count >= 1 && params[1] == 5; // modifier 5 is Ctrl
    if (final == '~' && params[0] == 24 && count >= 1 && params[1] == 2) { // Shift+F12: the displays' own
        press_record_switch();
        return i + 1;
    }
    const unsigned char scan = final == '~' ? tilde_scan(params[0]) : cursor_scan(final, ctrl);
    if (scan)
        extended(scan);
    return i + 1;
}

} // namespace

void translate_terminal_keys(TerminalInput &input, bool wait_ran_out)
{
    const std::string_view bytes = input.pending;
    size_t at = 0;
    while (at < bytes.size()) {
        if (input.dropping) { // the rest of a sequence too long for any key, up to a new one
            input.dropping = bytes[at] != '\033' && !final_byte(bytes[at]);
            at += bytes[at] != '\033';
            continue;
        }
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c != KEY_ESC) {
            key_queue_push(c == 127 ? KEY_BACKSPACE : c); // terminals send DEL for Backspace
            ++at;
            continue;
        }
        const size_t longest = starts_reply(bytes.substr(at, 3)) ? LONGEST_REPLY : LONGEST_KEY;
        const std::string_view sequence = bytes.substr(at, longest);
        if (const size_t used = take_escape(sequence, input.replies)) {
            at += used;
        } else if (sequence.size() == longest) {
            input.dropping = true;
            at += longest;
        } else if (wait_ran_out && starts_reply(sequence)) {
            at = bytes.size(); // an answer cut short: none of it is a key
        } else if (wait_ran_out) {
            key_queue_push(KEY_ESC); // nothing followed: the ESC key itself
            ++at;
        } else {
            break;
        }
    }
    input.pending.erase(0, at);
    if (wait_ran_out)
        input.dropping = false; // nothing more came: that sequence is over
}

StdinKeys::StdinKeys() = default;

void StdinKeys::poll(int timeout_ms)
{
    if (ended_)
        return;
    if (terminal_.active())
        read_terminal(timeout_ms);
    else
        read_piped(timeout_ms);
}

ssize_t StdinKeys::read_stdin(unsigned char *buffer, size_t size, int timeout_ms)
{
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&pfd, 1, timeout_ms) <= 0)
        return 0;
    const ssize_t n = ::read(STDIN_FILENO, buffer, size);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
        ended_ = true; // the end of input, or a source that failed (a terminal gone: EIO)
    return n;
}

// A pipe or a file is read a key at a time, and only when the key buffer is
// empty, as the loop takes one key a frame: what it has not taken yet stays
// in the pipe, whose writer waits. Nothing piped is dropped, and a flood
// costs no memory.
void StdinKeys::read_piped(int timeout_ms)
{
    if (key_queue_waiting())
        return;
    unsigned char code;
    while (read_stdin(&code, 1, zero_held_ ? 0 : timeout_ms) > 0) {
        if (zero_held_) {
            zero_held_ = false;
            key_queue_push_extended(code);
            return;
        }
        if (code != 0) {
            key_queue_push(code);
            return;
        }
        zero_held_ = true; // an extended key: its scan code is the next byte
    }
    if (ended_ && zero_held_) {
        zero_held_ = false;
        key_queue_push(0); // the input ended between the two codes
    }
}

void StdinKeys::read_terminal(int timeout_ms)
{
    // The rest of an escape sequence is waited for by the clock, never
    // longer than the caller is prepared to wait.
    int wait = timeout_ms;
    const auto rest_wait = starts_reply(input_.pending) ? REPLY_WAIT : ESCAPE_WAIT;
    if (input_.unfinished()) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(last_byte_ + rest_wait - Clock::now());
        wait = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, timeout_ms));
    }
    // Read on when the key buffer is full: the keys are dropped there, and
    // the terminal's answers among them are still seen.
    unsigned char buffer[TERMINAL_READ];
    const ssize_t n = read_stdin(buffer, sizeof buffer, wait);
    const Clock::time_point now = Clock::now();
    if (n > 0) {
        input_.pending.append(reinterpret_cast<const char *>(buffer), static_cast<size_t>(n));
        last_byte_ = now;
    }
    translate_terminal_keys(input_, ended_ || now - last_byte_ >= rest_wait);
    answers_.add(input_.replies.take_unasked_attributes());
}

std::string StdinKeys::ask_terminal(const std::string &question, int timeout_ms)
{
    if (!terminal_.active())
        return {};
    const std::string asked = question + "\033[c";
    if (::write(STDOUT_FILENO, asked.data(), asked.size()) != static_cast<ssize_t>(asked.size()))
        return {};
    input_.replies.expect(); // what answers is read below, after this
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!ended_ && !answers_attributes(input_.replies.kept())) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        read_terminal(static_cast<int>(left.count()));
    }
    return input_.replies.take();
}
