// What the PC asks of the recordings of the screen (animated GIFs of what
// the displays show): the native build keeps them in host/record/, a page
// in host/page/, each its own way.
#pragma once
#include <cstdint>

#include "platform/host/scanout.h"
#include "platform/host/settings.h"
#include "platform/machine/vga.h"

// Power-on: QUILVEN_RECORD's recording waits for the first frame in
// graphics mode. Headless, where no display takes the pictures, one of the
// recordings' own takes them at a display's pace.
void power_on_recordings(const Settings &settings, Scanout &screen, bool headless);

// Graphics end (the program's thread, at the mode set, or at power-off in
// graphics): the last frame (frame, 64000 indices, and dac, as the
// screenshot keeps them) goes into every recording running, which ends
// there; they are written before this returns. What they have to say waits
// for show_recording_notes, so that the text mode's clear does not wipe it.
void end_recordings(const uint8_t *frame, const vga::Dac &dac);
void show_recording_notes();

// Power-off: whatever still runs or is being written is finished.
void power_off_recordings();
