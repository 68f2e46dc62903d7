// The rows of the closing text's benchmark note: what one frame does at the
// standard setting of key Z, and the frame rate the note gives for it on a
// 100 MHz 486DX4.
#pragma once
#include <string>
#include <vector>

#include "platform/services/kernel_paths.h"

struct ClosingTextRow {
    const char *label; // as the note writes it
    const char *id;    // benchmark and CSV name
    const char *keys;  // typed after start-up to reach the row's state
    double fps_486dx4; // 0 where the note gives no figure
};

const std::vector<ClosingTextRow> &closing_text_rows();

std::string frame_benchmark(const ClosingTextRow &row, KernelPath path); // frame/<id>/<path>
