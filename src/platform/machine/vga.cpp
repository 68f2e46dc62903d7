#include "platform/machine/vga.h"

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

void next_row()
{
    text.column = 0;
    if (text.row < TEXT_ROWS - 1) {
        ++text.row;
        return;
    }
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
