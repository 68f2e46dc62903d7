#include "image/bmp_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "common/exit_status.h"
#include "platform/services/installed_files.h"
#include "platform/services/visible_text.h"

void end_unopened(const char *path, int error)
{
    if (error != ENOENT)
        end_unreadable(path, std::strerror(error));
    std::printf("The file %s does not exist.\n", visible(path).c_str());
    std::exit(STATUS_FAILURE);
}

void end_unreadable(const char *path, const char *reason)
{
    std::printf("The file %s cannot be read: %s.\n", visible(path).c_str(), reason);
    std::exit(STATUS_FAILURE);
}

namespace {

// Where the README tells how to make a picture quilven reads: its path,
// or in a page the page's own help.
std::string converting()
{
    const char *readme = readme_path();
    return std::string("the section \"Pictures\" of ") + (readme ? readme : "the page's help") +
           (readme ? " (or man quilven)" : "") + " says how to make an 8-bit BMP of it";
}

// "<its first bytes>, as a <format> picture does" for the formats a picture
// is most often saved in instead; nullptr for any other start.
const char *other_format(const unsigned char *start)
{
    static const struct {
        const char *signature;
        size_t length;
        const char *said;
    } FORMATS[] = {
        {"\x89PNG\r\n\x1A\n", 8, "\\x89PNG, as a PNG picture does"},
        {"\xFF\xD8\xFF", 3, "\\xFF\\xD8\\xFF, as a JPEG picture does"},
        {"GIF87a", 6, "GIF87a, as a GIF picture does"},
        {"GIF89a", 6, "GIF89a, as a GIF picture does"},
    };
    for (const auto &format : FORMATS)
        if (std::memcmp(start, format.signature, format.length) == 0)
            return format.said;
    return nullptr;
}

} // namespace

void end_not_bmp(const char *path, const unsigned char *start)
{
    std::printf("The file %s is not a BMP picture.\n", visible(path).c_str());
    if (const char *format = other_format(start))
        std::fprintf(stderr, "quilven: %s starts with %s; %s\n", visible(path).c_str(), format,
                     converting().c_str());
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
    if (compression >= 2 && compression - 2 < std::size(NAMES))
        std::printf("The bitmap must be uncompressed or RLE8, not %s.\n", NAMES[compression - 2]);
    else
        std::printf("The bitmap must be uncompressed or RLE8, not compression type %u.\n", compression);
    std::exit(STATUS_FAILURE);
}

void note_cut_short(const char *path, uint64_t missing_rows, uint64_t rows)
{
    std::fprintf(stderr, "quilven: the file %s is cut short: %llu of its %llu rows are missing (read as 0)\n",
                 visible(path).c_str(), static_cast<unsigned long long>(missing_rows),
                 static_cast<unsigned long long>(rows));
}
