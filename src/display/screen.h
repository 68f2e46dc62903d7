// Text and graphics modes, the palette upload, the frame's left panel strips,
// and presenting the frame.
#pragma once

extern unsigned char *G_BASE; // the mode 13h frame buffer, linear address 0xA0000

void set_text_mode();  // 80 x 25 colour text, which clears the screen
void setup_graphics(); // mode 13h with the image's palette in the DAC
void clearcomposite();
void show_colors();   // the palette strip and the blend strip
void copycomposite(); // the whole frame to the screen
