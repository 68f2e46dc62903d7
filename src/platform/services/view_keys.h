// What the program has in force, said to the PC as a DOS program under a
// windowed host could say it: the keys whose choice holds now (space
// apart, as the key card names them) and the view in words. A display may
// show them (the key card marks them); the screen itself is not touched.
#pragma once

void set_view_keys(const char *keys, const char *words);
