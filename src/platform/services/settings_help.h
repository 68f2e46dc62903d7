// What the emulated PC takes from its environment and its window, as the
// program's --help lists it.
#pragma once

const char *settings_help();
