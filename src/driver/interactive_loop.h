#pragma once

// The graphics phase: frames until ESC. Leaves the screen in mode 13h.
void interactive_loop();
