// Post-filters over the inside of the view window, in place, and the colour
// blend table the colour filter looks up.
#pragma once

void setup_matrix(); // fills palette_matrix, printing one dot per row

void bilinear();
void trilinear();
void hyperlinear();
void color_bilinear();
void accurate_color_bilinear();
