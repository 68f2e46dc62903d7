/*
 * Prints the loader's complaints about a picture file and, for all but the cut-short note, ends
 * the program with STATUS_FAILURE. Paths pass through visible() before they are printed. The
 * ending functions never return, so callers such as read_header_or_end carry on below them without
 * a check of their own.
 */
#include "image/bmp_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/exit_status.h"
#include "platform/services/installed_files.h"
#include "platform/services/visible_text.h"

void end_unopened(const char *path, int error)
{
    // The error arrives as an argument, so later calls that change errno cannot alter the reason.
    // Only ENOENT gets past this branch.
    if (error != ENOENT)
        end_unreadable(path, std::strerror(error));
    // The temporary string from visible() lives until the whole printf call ends, which keeps its
    // c_str() valid.
    std::printf("The file %s does not exist.\n", visible(path).c_str());
    std::exit(STATUS_FAILURE);
}

void end_unreadable(const char *path, const char *reason)
{
    std::printf("The file %s cannot be read: %s.\n", visible(path).c_str(), reason);
    std::exit(STATUS_FAILURE);
}

namespace {

// What else opens, and where the README tells how to make a BMP quilven
// reads: its path, or in a page the page's own help.
std::string converting()
{
    // A null path selects the page's help and also drops the mention of man.
    const char *readme = readme_path();
    return std::string("quilven opens it saved as a PNG, JPEG, GIF, WebP or TIFF, and the section \"Pictures\" of ") +
           (readme ? readme : "the page's help") + (readme ? " (or man quilven)" : "") +
           " says how to make an 8-bit BMP of it";
}

} // namespace

void end_not_bmp(const char *path, const unsigned char *start)
{
    if (start[0] == 'B' && start[1] == 'M')
        std::printf("The file %s is not a BMP picture.\n", visible(path).c_str());
    else
        std::printf("The file %s is not a picture quilven opens (BMP, PNG, JPEG, GIF, WebP or TIFF).\n",
                    visible(path).c_str());
    std::exit(STATUS_FAILURE);
}

void end_not_eight_bit(const char *path, unsigned bits_per_pixel)
{
    std::printf("The bitmap must be 8-bit (256 color).\n");
    std::fprintf(stderr, "quilven: %s has %u bits per pixel; %s\n", visible(path).c_str(), bits_per_pixel,
                 converting().c_str());
    std::exit(STATUS_FAILURE);
}

void end_compression(uint32_t compression)
{
    // The names of the BMP compression field's values (2 and up).
    static const char *const NAMES[] = {"RLE4", "bit fields", "JPEG", "PNG", "alpha bit fields"};
    // Type 4 gives index 2, "JPEG"; type 7 gives index 5, past the five names, and is printed as a
    // number.
    if (compression >= 2 && compression - 2 < std::size(NAMES))
        std::printf("The bitmap must be uncompressed or RLE8, not %s.\n", NAMES[compression - 2]);
    else
        std::printf("The bitmap must be uncompressed or RLE8, not compression type %u.\n", compression);
    std::exit(STATUS_FAILURE);
}

void note_cut_short(const char *path, uint64_t missing_rows, uint64_t rows)
{
    // The casts match %llu, since uint64_t may be a different type of the same width.
    std::fprintf(stderr, "quilven: the file %s is cut short: %llu of its %llu rows are missing (read as 0)\n",
                 visible(path).c_str(), static_cast<unsigned long long>(missing_rows),
                 static_cast<unsigned long long>(rows));
}
