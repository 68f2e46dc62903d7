#include "platform/host/gif/gif_stream.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A call of giflib's that fails here can only have failed for memory: its
// output goes to a vector.
void check(int result)
{
    if (result == GIF_ERROR)
        throw std::bad_alloc();
}

// The DAC's 256 colours, widened to 8 bits as the screenshot has them.
ColorMapObject *colour_map(const vga::Dac &dac)
{
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {vga::widen(dac.rgb[i][0]), vga::widen(dac.rgb[i][1]), vga::widen(dac.rgb[i][2])};
    ColorMapObject *map = GifMakeMapObject(256, colours);
    if (!map)
        throw std::bad_alloc();
    return map;
}

} // namespace

int GifStream::collect(GifFileType *gif, const uint8_t *bytes, int n)
{
    auto &out = static_cast<GifStream *>(gif->UserData)->pending_;
    out.insert(out.end(), bytes, bytes + n);
    return n;
}

GifStream::GifStream(const vga::Dac &global) : global_(global), row_(vga::FRAME_WIDTH)
{
    int error = 0;
    gif_ = EGifOpen(this, collect, &error);
    if (!gif_)
        throw std::bad_alloc();
    EGifSetGifVersion(gif_, true); // the delays and the loop are GIF89a's
    ColorMapObject *map = colour_map(global);
    const int written = EGifPutScreenDesc(gif_, vga::FRAME_WIDTH, vga::FRAME_HEIGHT, 8, 0, map);
    GifFreeMapObject(map);
    check(written);
    // The application extension browsers read as "loop for ever".
    static const uint8_t NETSCAPE[] = "NETSCAPE2.0";
    static const uint8_t LOOP_FOR_EVER[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    check(EGifPutExtensionBlock(gif_, sizeof NETSCAPE - 1, NETSCAPE));
    check(EGifPutExtensionBlock(gif_, sizeof LOOP_FOR_EVER, LOOP_FOR_EVER));
    check(EGifPutExtensionTrailer(gif_));
}

GifStream::~GifStream()
{
    if (gif_)
        EGifCloseFile(gif_, nullptr);
}

void GifStream::put(const GifRect &rect, const uint8_t *screen, const vga::Dac &dac, int delay)
{
    const GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));
    ColorMapObject *local = std::memcmp(&dac, &global_, sizeof dac) == 0 ? nullptr : colour_map(dac);
    if (!local && gif_->Image.ColorMap) {
        // giflib forgets the last image's own table, where none follows,
        // without freeing it.
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
    }
    const int described = EGifPutImageDesc(gif_, rect.left, rect.top, rect.width, rect.height, false, local);
    if (local)
        GifFreeMapObject(local);
    check(described);
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        const uint8_t *from = screen + y * vga::FRAME_WIDTH + rect.left;
        std::copy(from, from + rect.width, row_.begin()); // giflib takes rows it may write
        check(EGifPutLine(gif_, row_.data(), rect.width));
    }
}

void GifStream::end()
{
    int error = 0;
    const int closed = EGifCloseFile(gif_, &error);
    gif_ = nullptr;
    check(closed);
}
