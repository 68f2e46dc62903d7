/*
 * Prints the loader's console lines. The five functions that refuse a picture print one line and
 * then leave through end(), so they never return to the loader; note_converted alone returns.
 * Paths and the decoder's reason pass through visible() before printing.
 */
#include "image/picture_messages.h"

#include <cstdio>
#include <cstdlib>

#include "common/exit_status.h"
#include "platform/services/visible_text.h"

namespace {

constexpr uint64_t MEGAPIXEL = 1000000, MEGABYTE = uint64_t{1} << 20;

// Rounds up without the overflow that adding unit - 1 first could cause. A picture of 100000001
// pixels against a limit of 100000000 reads "101 megapixels, more than 100"; rounded down it would
// read 100, more than 100.
uint64_t rounded_up(uint64_t n, uint64_t unit) { return n / unit + (n % unit != 0); }

// std::exit flushes stdout but does not unwind the stack, so destructors of the callers' locals do
// not run.
[[noreturn]] void end() { std::exit(STATUS_FAILURE); }

} // namespace

void end_not_opened(const char *path, const char *format)
{
    // The string visible() returns lives until the whole call ends, so its c_str() is valid while
    // printf reads it.
    std::printf(
        "The file %s is an %s picture, which quilven does not open (it opens BMP, PNG, JPEG, GIF, WebP "
        "and TIFF).\n",
        visible(path).c_str(), format);
    end();
}

void end_undecodable(const char *path, const char *format, const std::string &reason)
{
    // One sentence, whether or not the decoder ended its own with a full stop.
    std::string said = visible(reason);
    // "bad data. ." becomes "bad data"; the empty test keeps back() off an empty string.
    while (!said.empty() && (said.back() == '.' || said.back() == ' '))
        said.pop_back();
    std::printf("The %s %s cannot be decoded: %s.\n", format, visible(path).c_str(), said.c_str());
    end();
}

void end_no_pixels(const char *path, const char *format, uint64_t width, uint64_t height)
{
    std::printf("The %s %s has no pixels: it is %llu x %llu.\n", format, visible(path).c_str(),
                static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
    end();
}

void end_too_many_pixels(const char *path, const char *format, uint64_t width, uint64_t height,
                         uint64_t most_pixels)
{
    std::printf("The %s %s is too large to open: %llu x %llu is %llu megapixels, more than %llu.\n", format,
                visible(path).c_str(), static_cast<unsigned long long>(width),
                static_cast<unsigned long long>(height),
                static_cast<unsigned long long>(rounded_up(width * height, MEGAPIXEL)),
                static_cast<unsigned long long>(most_pixels / MEGAPIXEL));
    end();
}

void end_too_much_memory(const char *path, const char *format, uint64_t bytes, uint64_t most_bytes)
{
    std::printf("The %s %s is too large to open: decoding it would take %llu MB, more than %llu MB.\n",
                format, visible(path).c_str(), static_cast<unsigned long long>(rounded_up(bytes, MEGABYTE)),
                static_cast<unsigned long long>(most_bytes / MEGABYTE));
    end();
}

void note_converted(const char *format, uint32_t width, uint32_t height, int colours, uint32_t scaled_width,
                    uint32_t scaled_height, bool dithered)
{
    std::printf("Converted a %s of %u x %u to %d colour%s at %u x %u%s.\n", format, width, height, colours,
                colours == 1 ? "" : "s", scaled_width, scaled_height, dithered ? ", dithered" : "");
}
