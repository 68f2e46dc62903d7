#include "platform/machine/vga.h"

#include <atomic>
#include <chrono>
#include <cstring>

namespace vga {
namespace {

constexpr TextScreen blank_text()
{
    TextScreen blank{};
    for (auto &row : blank.cells)
        for (char &c : row)
            c = ' ';
    return blank;
}

uint8_t memory[0x10000]; // the A000h segment; mode 13h shows its first 64000 bytes
TextScreen text = blank_text();
Dac colours;
uint8_t mask = 0xFF;
uint8_t misc = 0x67; // the text mode's value
uint8_t current_mode = MODE_TEXT;
unsigned write_index = 0;     // DAC entry being written
unsigned write_component = 0; // 0 red, 1 green, 2 blue

constexpr int TAB_STOP = 8;

using Clock = std::chrono::steady_clock;
constexpr int64_t STANDARD_PERIOD_NS = 1'000'000'000 / 70;
constexpr int64_t MIN_PERIOD_NS = 5'000'000, MAX_PERIOD_NS = 50'000'000;
// The retrace lasts as long as the vertical blank (49 of mode 13h's 449
// lines at 70 Hz, 1.56 ms) rather than its 2 sync lines: a reader the host
// preempts for a moment still sees it, as a reader on the card's own bus
// would.
constexpr int64_t RETRACE_NS = STANDARD_PERIOD_NS * 49 / 449;

int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::atomic<int64_t> last_sync_ns{now_ns()}; // the start of the last retrace a display set
std::atomic<int64_t> period_ns{STANDARD_PERIOD_NS};

// The start of the last retrace at or before now. A display that refreshes
// starts each retrace itself, when it has asked for the frame (the
// scanout's refresh), so that the frame a paced program hands over at the
// retrace is the one it shows; only a refresh late by a quarter period more
// leaves the card to go on by the clock, as it does with no display.
int64_t last_retrace_start(int64_t now)
{
    const int64_t sync = last_sync_ns.load(std::memory_order_relaxed);
    const int64_t period = period_ns.load(std::memory_order_relaxed);
    const int64_t since = now - sync;
    if (since < 0)
        return sync - period;
    return since < period + period / 4 ? sync : now - since % period;
}

// The start of the last retrace a read of the status register has shown.
// A host may preempt the reader for longer than a retrace lasts, which a
// program on a PC never is: the first read after a retrace began shows it,
// however late, so a program waiting for each retrace misses none.
std::atomic<int64_t> shown_retrace_ns{0};

bool showed_retrace = false; // what the last read showed; the reader's alone

bool in_retrace()
{
    const int64_t now = now_ns();
    const int64_t start = last_retrace_start(now);
    if (start > shown_retrace_ns.load(std::memory_order_relaxed)) {
        shown_retrace_ns.store(start, std::memory_order_relaxed);
        return true;
    }
    return now - start < RETRACE_NS;
}

void next_row()
{
    text.column = 0;
    if (text.row < TEXT_ROWS - 1) {
        ++text.row;
        return;
    }
    if (text.kept == TEXT_KEPT_ROWS) {
        std::memmove(text.scrolled[0], text.scrolled[1], sizeof text.scrolled - sizeof text.scrolled[0]);
        --text.kept;
    }
    std::memcpy(text.scrolled[text.kept++], text.cells[0], TEXT_COLUMNS);
    std::memmove(text.cells[0], text.cells[1], sizeof text.cells - sizeof text.cells[0]);
    std::memset(text.cells[TEXT_ROWS - 1], ' ', TEXT_COLUMNS);
}

void put(char c)
{
    text.cells[text.row][text.column] = c;
    if (++text.column == TEXT_COLUMNS)
        next_row();
}

} // namespace

void port_write(uint16_t port, uint8_t value)
{
    switch (port) {
    case 0x3C2: misc = value; break;
    case 0x3C6: mask = value; break;
    case 0x3C8:
        write_index = value;
        write_component = 0;
        break;
    case 0x3C9:
        // The DAC keeps six bits per component and moves to the next entry
        // after the third byte.
        colours.rgb[write_index][write_component] = value & 0x3F;
        if (++write_component == 3) {
            write_component = 0;
            write_index = (write_index + 1) & 0xFF;
        }
        break;
    default: break;
    }
}

uint8_t port_read(uint16_t port)
{
    if (port != INPUT_STATUS)
        return 0xFF;
    showed_retrace = in_retrace();
    return showed_retrace ? STATUS_RETRACE | 0x01 : 0x00;
}

int64_t status_holds_ns()
{
    const int64_t now = now_ns();
    const int64_t start = last_retrace_start(now);
    if (start > shown_retrace_ns.load(std::memory_order_relaxed))
        return 0; // begun, and the next read shows it
    const int64_t end = start + RETRACE_NS;
    if ((now < end) != showed_retrace)
        return 0; // over, or under way, since the last read
    return (now < end ? end : start + period_ns.load(std::memory_order_relaxed)) - now;
}

void vertical_sync()
{
    const int64_t now = now_ns();
    const int64_t period = now - last_sync_ns.exchange(now, std::memory_order_relaxed);
    if (period < MIN_PERIOD_NS || period > MAX_PERIOD_NS)
        return; // a display's first refresh, or one after a pause: the period stays
    // A display that ran late once catches up with a short period, which
    // would retrace again before its next refresh: the period follows the
    // refreshes' average instead of the last gap.
    const int64_t average = period_ns.load(std::memory_order_relaxed);
    period_ns.store(average + (period - average) / 8, std::memory_order_relaxed);
}

uint8_t *frame_buffer() { return memory; }
const TextScreen &text_screen() { return text; }
const Dac &dac() { return colours; }
uint8_t pixel_mask() { return mask; }
uint8_t misc_output() { return misc; }
uint8_t mode() { return current_mode; }

void set_mode(uint8_t new_mode)
{
    current_mode = new_mode;
    misc = new_mode == MODE_13H ? 0x63 : 0x67;
    mask = 0xFF;
    std::memset(memory, 0, sizeof memory);
    text = blank_text();
}

void teletype(char c)
{
    switch (c) {
    case '\n': next_row(); break;
    case '\r': text.column = 0; break;
    case '\b':
        if (text.column > 0)
            --text.column;
        break;
    case '\t':
        do
            put(' ');
        while (text.column % TAB_STOP != 0);
        break;
    case '\a': break;
    default: put(c); break;
    }
}

} // namespace vga
