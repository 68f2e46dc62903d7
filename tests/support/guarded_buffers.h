// texture and composite in blocks fenced by inaccessible memory, so a read or
// write outside either buffer faults at once instead of passing unseen.
#pragma once

// Points texture and composite at their fenced blocks (made once per process).
void use_guarded_buffers();
