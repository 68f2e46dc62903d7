// F12's screenshot: quilven-NNNN.png in the current folder, the first number
// not yet taken.
#pragma once

// Reports the name it used, or why it could not save, on stderr.
void save_numbered_screenshot();
