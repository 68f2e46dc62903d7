// Standard input's terminal parser (keys, the terminal's answers, the Alt
// prefix) with the bytes of one input as what the terminal sends, for
// libFuzzer and for replaying what it found. The input is a run of chunks,
// each a flags byte, a length byte and that many bytes, as reads deliver
// them; the flags say whether the wait for more ran out after the chunk,
// whether a question is asked before it or its answers taken after it, and
// (their top two bits) how often the chunk comes, 1, 4, 16 or 64 times, so that
// a short input can flood the parser as a paste does.
// Besides the sanitizers' faults, anything the parser keeps growing past
// its bound is a crash here: the bytes it holds back, the answers it keeps,
// and more key codes than bytes came.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/stdin/stdin_keys.h"

namespace {

constexpr size_t LONGEST_HELD = 256; // the longest sequence the parser waits on: an answer
constexpr uint8_t WAIT_RAN_OUT = 1, ASKED = 2, ANSWERS_TAKEN = 4;

size_t codes_pushed = 0;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

// The harness's own ends of what the parser reaches: the key buffer takes
// codes only to count them (it is never asked whether one waits, which only
// a pipe's reading asks), F1's key card and Shift+F12's recording are no
// one's, and no terminal is made raw.
void key_queue_push(unsigned char) { ++codes_pushed; }
void key_queue_push_extended(unsigned char) { codes_pushed += 2; }
bool key_queue_waiting() { return false; }
void toggle_key_card() {}
void press_record_switch() {}
RawTerminal::RawTerminal() = default;
RawTerminal::~RawTerminal() = default;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TerminalInput input;
    codes_pushed = 0;
    size_t fed = 0;
    for (size_t at = 0; at + 2 <= size;) {
        const uint8_t flags = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        if (flags & ASKED)
            input.replies.expect();
        const std::string_view chunk(reinterpret_cast<const char *>(data + at + 2), length);
        at += 2 + length;
        for (int times = 1 << (flags >> 6) * 2; times > 0; --times) {
            input.pending.append(chunk);
            fed += length;
            translate_terminal_keys(input, flags & WAIT_RAN_OUT);
            check(input.pending.size() <= LONGEST_HELD);
            check(input.replies.kept().size() <= TerminalReplies::MAX_KEPT);
            check(codes_pushed <= fed);
        }
        if (flags & ANSWERS_TAKEN)
            check(input.replies.take().size() <= TerminalReplies::MAX_KEPT);
    }
    translate_terminal_keys(input, true); // nothing more comes
    check(!input.unfinished());
    check(codes_pushed <= fed);
    return 0;
}
