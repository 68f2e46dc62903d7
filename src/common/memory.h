#pragma once

// Free memory in bytes as the DPMI host reports it (free pages x 4096).
unsigned int Memory();
