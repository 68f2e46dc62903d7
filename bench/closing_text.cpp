/*
 * Holds the closing text's rows in one table, built on the first call, and forms the benchmark
 * name under which a frame is both registered and looked up for the report.
 */
#include "closing_text.h"

const std::vector<ClosingTextRow> &closing_text_rows()
{
    static const std::vector<ClosingTextRow> rows = {
        {"I", "I", "Z", 43},
        {"F", "F", "ZF", 7},
        {"M", "M", "ZM", 5},
        {"I/Grayscale Bilinear", "I+bilinear", "ZB", 27},
        {"I/Grayscale Trilinear", "I+trilinear", "ZT", 23},
        {"I/Grayscale Hyperlinear", "I+hyperlinear", "ZH", 21.5},
        {"I/Color Bilinear", "I+color_bilinear", "ZCB", 19},
        {"I/Accurate Color Bilinear", "I+accurate_color_bilinear", "ZCA", 0},
    };
    return rows;
}

// Registration and closing_text_table must both use this name, or the row reads "not run".
std::string frame_benchmark(const ClosingTextRow &row, KernelPath path)
{
    return std::string("frame/") + row.id + "/" + kernel_path_name(path);
}
