/*
 * Decodes a whole GIF through giflib and plays its images onto one canvas, kept both as indices
 * and as colours. Each image is drawn, the canvas copied into its GifFrame, and only then its
 * disposal applied, so the disposal shows from the next frame on.
 */
#include "gif_reader.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Lets unique_ptr close the file on every way out of read_gif, the throws included.
struct Closer {
    void operator()(GifFileType *gif) const { DGifCloseFile(gif, nullptr); }
};

void check_loop(const SavedImage &image, bool &loops)
{
    // Stops one block short of the last, because the loop data follows the name in a block of its
    // own; a name with nothing after it does not count. loops is only ever set, so one image with
    // the extension is enough.
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock &block = image.ExtensionBlocks[i];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
            loops = true;
    }
}

} // namespace

GifMovie read_gif(const std::string &path)
{
    int error = 0;
    std::unique_ptr<GifFileType, Closer> gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif)
        throw std::runtime_error(path + ": " + GifErrorString(error));
    if (DGifSlurp(gif.get()) != GIF_OK)
        throw std::runtime_error(path + ": " + GifErrorString(gif->Error));
    GifMovie movie;
    movie.width = gif->SWidth;
    movie.height = gif->SHeight;
    const size_t pixels = static_cast<size_t>(movie.width) * movie.height;
    // Pixels no image has covered yet hold the background index but show black.
    std::vector<uint8_t> indices(pixels, static_cast<uint8_t>(gif->SBackGroundColor));
    std::vector<std::array<uint8_t, 3>> rgb(pixels, {0, 0, 0});
    std::vector<uint8_t> saved_indices;
    std::vector<std::array<uint8_t, 3>> saved_rgb;
    for (int n = 0; n < gif->ImageCount; ++n) {
        const SavedImage &image = gif->SavedImages[n];
        check_loop(image, movie.loops);
        // These defaults stand for an image without a graphics control block: no delay, no
        // transparency, and the canvas left as drawn.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif.get(), n, &control);
        const GifImageDesc &d = image.ImageDesc;
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map)
            throw std::runtime_error(path + ": image " + std::to_string(n) + " has no colour table");
        // The drawing loops below index the canvas without checks, so a rectangle reaching outside
        // it has to be refused here.
        if (d.Left < 0 || d.Top < 0 || d.Left + d.Width > movie.width || d.Top + d.Height > movie.height)
            throw std::runtime_error(path + ": image " + std::to_string(n) + " lies outside the screen");
        // Taken before the image is drawn, as this is the state to return to after it.
        if (control.DisposalMode == DISPOSE_PREVIOUS) {
            saved_indices = indices;
            saved_rgb = rgb;
        }
        GifFrame frame;
        frame.left = d.Left;
        frame.top = d.Top;
        frame.width = d.Width;
        frame.height = d.Height;
        frame.local_table = d.ColorMap != nullptr;
        frame.delay = control.DelayTime;
        // Entries beyond a short table stay black, so an index outside it still finds a colour.
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            frame.colours[i] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue};
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const uint8_t index = image.RasterBits[y * d.Width + x];
                // NO_TRANSPARENT_COLOR is -1, which no byte equals, so without transparency every
                // pixel is drawn.
                if (index == control.TransparentColor)
                    continue;
                // On a canvas 320 wide, an image at left 10, top 2 puts its pixel x = 3, y = 1 at
                // 3 * 320 + 10 + 3 = 973.
                const size_t at = static_cast<size_t>(d.Top + y) * movie.width + d.Left + x;
                indices[at] = index;
                rgb[at] = frame.colours[index];
            }
        frame.indices = indices;
        frame.rgb = rgb;
        movie.frames.push_back(std::move(frame));
        // Clears the image's own rectangle only, transparent pixels included, to the same state
        // the canvas started in.
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x) {
                    const size_t at = static_cast<size_t>(d.Top + y) * movie.width + d.Left + x;
                    indices[at] = static_cast<uint8_t>(gif->SBackGroundColor);
                    rgb[at] = {0, 0, 0};
                }
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            indices = saved_indices;
            rgb = saved_rgb;
        }
    }
    return movie;
}
