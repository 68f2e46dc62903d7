// Names and values from outside in the program's messages, shown as the
// PC's console shows them (control characters made visible).
#pragma once
#include "platform/host/visible_text.h"
