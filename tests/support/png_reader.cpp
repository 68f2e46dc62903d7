/*
 * Reads an indexed PNG through libpng into one byte per pixel plus its colour table, and turns
 * every failure into a std::runtime_error. wait_for_png builds on that: it retries read_png while
 * a file is absent or still being written.
 */
#include "png_reader.h"

#include <png.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// Releases whatever was opened so far, on return or throw. Members start null, so a failure
// halfway through the setup frees only what exists.
struct PngFile {
    FILE *file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

[[noreturn]] void fail(const std::string &path, const std::string &why)
{
    throw std::runtime_error("cannot read PNG " + path + ": " + why);
}

} // namespace

PngImage read_png(const std::string &path)
{
    PngFile in;
    in.file = std::fopen(path.c_str(), "rb");
    if (!in.file)
        fail(path, std::strerror(errno));
    in.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    in.info = in.png ? png_create_info_struct(in.png) : nullptr;
    if (!in.info)
        fail(path, "out of memory");
    // libpng reports errors by longjmp, which must not jump over the
    // construction of an object that owns memory: the target is set again
    // once the row table exists.
    PngImage image;
    // setjmp gives 0 on the first pass; a libpng error in the calls below comes back here with
    // another value, and the throw in fail then cleans up.
    if (setjmp(png_jmpbuf(in.png)))
        fail(path, "not a PNG, or a damaged one");
    png_init_io(in.png, in.file);
    png_read_info(in.png, in.info);
    if (png_get_color_type(in.png, in.info) != PNG_COLOR_TYPE_PALETTE)
        fail(path, "not an indexed PNG");
    image.width = static_cast<int>(png_get_image_width(in.png, in.info));
    image.height = static_cast<int>(png_get_image_height(in.png, in.info));
    // Read before the unpacking is set up, so it stays the file's own depth: 4 for a 16-colour
    // file, though pixels holds bytes.
    image.bit_depth = png_get_bit_depth(in.png, in.info);
    png_colorp colours = nullptr;
    int count = 0;
    // The table belongs to libpng and goes with its info struct, so the entries are copied out.
    png_get_PLTE(in.png, in.info, &colours, &count);
    for (int i = 0; i < count; ++i)
        image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});

    png_set_packing(in.png); // 1, 2 and 4-bit indices become one byte each
    png_set_interlace_handling(in.png);
    // Must follow the two settings above and precede the first row, since it makes libpng apply
    // them to the row layout.
    png_read_update_info(in.png, in.info);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; ++y)
        rows[y] = image.pixels.data() + static_cast<size_t>(y) * image.width;
    if (setjmp(png_jmpbuf(in.png)))
        fail(path, "damaged image data");
    png_read_image(in.png, rows.data());
    // Reads on to the end of the file, so one cut off after its pixels also fails.
    png_read_end(in.png, nullptr);
    return image;
}

PngImage wait_for_png(const std::string &path, int timeout_s)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    for (;;) {
        try {
            return read_png(path);
        } catch (const std::runtime_error &) {
            // Checked only after a failed try, so the file is read at least once even with a
            // timeout of 0, and the last try's own error is what the caller gets.
            if (std::chrono::steady_clock::now() > deadline)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
