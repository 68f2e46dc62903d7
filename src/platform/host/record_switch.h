// Shift+F12 as a keyboard that is no display's own reads it (standard
// input's terminal): the key reaches the key buffer as no key at all, and
// the display that shows the picture starts or ends a recording at its
// next refresh, with the picture it shows then.
#pragma once

// From the keyboard's thread.
void press_record_switch();
// The display's thread, at each refresh: whether the key was pressed since
// the last call (an odd number of times: twice is no change).
bool take_record_switch();
