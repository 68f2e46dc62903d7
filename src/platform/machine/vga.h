// The VGA card of the emulated PC: the mode 13h frame buffer at linear address
// 0xA0000, the 80 x 25 text screen, the colour DAC with its write index and
// pixel mask, the miscellaneous output register, the input status register
// with its vertical retrace, and the current BIOS video mode.
#pragma once
#include <cstdint>

namespace vga {

constexpr uint8_t MODE_TEXT = 0x03;
constexpr uint8_t MODE_13H = 0x13;
constexpr int FRAME_WIDTH = 320; // the picture of mode 13h
constexpr int FRAME_HEIGHT = 200;
constexpr int FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT;

// What the DAC sends for a 6-bit component, as an 8-bit level: the top bits
// repeated below, so 0 stays 0 and 63 becomes 255.
constexpr uint8_t widen(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

struct Dac {
    uint8_t rgb[256][3]; // 6-bit values as written to 3C9h
};

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;

// The rows the card keeps after they scroll off the top of the screen, up
// to the next clear: as many again as the screen, so that a display can
// show the screen with what scrolled off it, up to 50 rows, the most a VGA
// shows in text.
constexpr int TEXT_KEPT_ROWS = 25;

// Mode 03h's screen: the character at each place, as written, and the
// cursor; and the rows scrolled off it since the last mode set, the latest
// last.
struct TextScreen {
    char cells[TEXT_ROWS][TEXT_COLUMNS];
    int row, column;
    char scrolled[TEXT_KEPT_ROWS][TEXT_COLUMNS];
    int kept; // rows of scrolled in use
};

void port_write(uint16_t port, uint8_t value);
uint8_t port_read(uint16_t port); // 3DAh, input status #1; 0xFF for any other

// The vertical retrace the input status register shows (bit 3, and bit 0,
// display disabled, with it). The monitor's refresh drives it: a display
// calls vertical_sync() when it starts a refresh, from any thread, and each
// retrace starts then; the card keeps that phase and the period between the
// last two calls (5 to 50 ms; else 70 Hz), and goes on by the clock once a
// refresh is a quarter period late. With no display calling, it retraces 70
// times a second by the clock from power-on.
void vertical_sync();
// How long from now a read of the register keeps giving the answer the last
// read gave, in nanoseconds, as the refreshes so far have laid the retraces
// out: to the end of the retrace under way, or to the start of the next
// one; 0 when a read now gives another. A display's refresh before then
// starts a retrace sooner.
int64_t status_holds_ns();
constexpr uint16_t INPUT_STATUS = 0x3DA;
constexpr uint8_t STATUS_RETRACE = 0x08;

// What the card holds right now; the video backends and tests read these.
uint8_t *frame_buffer(); // 65536 bytes of the A000h segment
const TextScreen &text_screen();
const Dac &dac();
uint8_t pixel_mask();
uint8_t misc_output();
uint8_t mode();

// The mode-set half of the BIOS: loads the mode's defaults, clears the
// display memory and homes the cursor, as int 10h function 00h does.
void set_mode(uint8_t mode);

// The BIOS's teletype output (int 10h function 0Eh) as the C runtime's console
// uses it: the character at the cursor, which moves on, to the next row after
// the last column; the screen scrolls up from the last row, its top row
// kept. '\n' starts the next row (the runtime writes it as CR LF), '\r' goes
// to the row's start, '\b' one place back, '\t' on to the next multiple of 8;
// BEL rings nothing.
void teletype(char c);

} // namespace vga
