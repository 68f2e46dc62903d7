// The PC's key codes, as the program compares the keys it reads with them.
#pragma once
#include "platform/machine/scan_codes.h"
