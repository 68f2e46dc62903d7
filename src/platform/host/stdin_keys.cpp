#include "platform/host/stdin_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/key_queue.h"
#include "platform/services/scan_codes.h"

namespace {

constexpr int ESCAPE_WAIT_MS = 25;  // how long a lone ESC waits for the rest of a sequence
constexpr size_t QUEUE_TOP_UP = 64; // bytes taken from a pipe at a time

void extended(unsigned char scan)
{
    key_queue_push(0);
    key_queue_push(scan);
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

// Length of the escape sequence at the front of s (s[0] is ESC), 0 when it is
// not complete yet. Queues its key, if the PC has one.
size_t take_escape(const std::string &s)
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
    if (intro != '[') { // ESC then an ordinary key: both count
        key_queue_push(KEY_ESC);
        return 1;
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
            if (count < 2)
                params[count] = params[count] * 10 + (c - '0');
        } else if (c == ';') {
            ++count;
        } else if (c >= '@' && c <= '~') {
            break;
        }
    }
    if (i == s.size())
        return 0;
    const char final = s[i];
    const bool ctrl = count >= 1 && params[1] == 5; // modifier 5 is Ctrl
    const unsigned char scan = final == '~' ? tilde_scan(params[0]) : cursor_scan(final, ctrl);
    if (scan)
        extended(scan);
    return i + 1;
}

} // namespace

void translate_terminal_keys(std::string &bytes, bool flush_lone_escape)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c == KEY_ESC) {
            const size_t used = take_escape(bytes.substr(at));
            if (used == 0) {
                if (!flush_lone_escape)
                    break;
                key_queue_push(KEY_ESC); // nothing followed: the ESC key itself
                bytes.erase(0, at + 1);
                at = 0;
                continue;
            }
            at += used;
            continue;
        }
        key_queue_push(c == 127 ? KEY_BACKSPACE : c); // terminals send DEL for Backspace
        ++at;
    }
    bytes.erase(0, at);
}

StdinKeys::StdinKeys() = default;

void StdinKeys::poll(int timeout_ms)
{
    if (ended_) {
        if (!terminal_.active())
            key_queue_push(KEY_ESC);
        return;
    }
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    const int wait = terminal_.active() && !pending_.empty() ? ESCAPE_WAIT_MS : timeout_ms;
    const int ready = ::poll(&pfd, 1, wait);
    unsigned char buffer[QUEUE_TOP_UP];
    ssize_t n = 0;
    if (ready > 0) {
        n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            ended_ = true; // end of input, a closed descriptor or an error
    }
    if (terminal_.active()) {
        if (n > 0)
            pending_.append(reinterpret_cast<const char *>(buffer), static_cast<size_t>(n));
        // When the wait for more of a sequence has run out, a lone ESC is ESC.
        translate_terminal_keys(pending_, n <= 0);
        return;
    }
    if (n > 0)
        take_pipe_bytes(buffer, static_cast<size_t>(n));
    else if (ended_)
        key_queue_push(KEY_ESC);
}

void StdinKeys::take_pipe_bytes(const unsigned char *bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        key_queue_push(bytes[i]);
}
