// texture and composite in blocks fenced by inaccessible memory, so a read or
// write outside either buffer faults at once instead of passing unseen.
// texture is whole pages and lies flush between its fences; composite is not
// (64 000 bytes), so it ends flush against the fence after it and the page's
// slack in front of it holds a known pattern, which a write just before
// composite changes, where it lands before the fence in front.
#pragma once
#include <string>

// Points texture and composite at their fenced blocks (made once per process).
void use_guarded_buffers();

// Whether writes landed in the slack before composite since the last call:
// "N bytes before composite (frame row R, column C)" for the farthest, or ""
// when none did. The pattern is whole again after the call.
std::string writes_before_composite();
