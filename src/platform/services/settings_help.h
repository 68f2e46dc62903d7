// Every key (the program's and the displays') and what the emulated PC
// takes from its environment, as the program's --help lists them.
#pragma once

const char *settings_help();
