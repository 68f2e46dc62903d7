/*
 * Writes the emulated screen to a PNG through libpng, row by row. PngFile owns the stdio stream
 * and libpng's two structs, so a return from save_screenshot, early or late, releases whatever had
 * been set up by then. The palette goes out ahead of the rows, which are the frame buffer's bytes
 * unchanged.
 */
#include "platform/host/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/machine/vga.h"

namespace {

struct PngFile {
    FILE *file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

} // namespace

bool save_screenshot(const char *path)
{
    PngFile out;
    out.file = std::fopen(path, "wb");
    if (!out.file) {
        std::fprintf(stderr, "quilven: cannot write screenshot %s: %s\n", path, std::strerror(errno));
        return false;
    }
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    out.info = out.png ? png_create_info_struct(out.png) : nullptr;
    if (!out.info) {
        std::fprintf(stderr, "quilven: cannot write screenshot %s: out of memory\n", path);
        return false;
    }
    // An error inside a libpng call below jumps back here with a nonzero result. All of out is
    // filled in before this point and not reassigned after it, so its destructor still finds valid
    // pointers after the jump.
    if (setjmp(png_jmpbuf(out.png))) {
        std::fprintf(stderr, "quilven: cannot write screenshot %s\n", path);
        return false;
    }
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, vga::FRAME_WIDTH, vga::FRAME_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    const vga::Dac &dac = vga::dac();
    for (int i = 0; i < 256; ++i)
        colours[i] = {vga::widen(dac.rgb[i][0]), vga::widen(dac.rgb[i][1]), vga::widen(dac.rgb[i][2])};
    png_set_PLTE(out.png, out.info, colours, 256);
    png_write_info(out.png, out.info);
    uint8_t *frame = vga::frame_buffer();
    for (int y = 0; y < vga::FRAME_HEIGHT; ++y)
        png_write_row(out.png, frame + y * vga::FRAME_WIDTH);
    png_write_end(out.png, out.info);
    // stdio may still hold the last bytes, so a full disk can show only at this flush; ferror also
    // catches a write that failed earlier.
    if (std::fflush(out.file) != 0 || std::ferror(out.file)) {
        std::fprintf(stderr, "quilven: cannot write screenshot %s: %s\n", path, std::strerror(errno));
        return false;
    }
    return true;
}
