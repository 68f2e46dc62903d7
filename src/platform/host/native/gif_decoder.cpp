/*
 * Decodes the first frame of a GIF into RGBA pixels, through giflib and a read callback on the
 * caller's open file. decode_gif() walks the records up to the first image, remembering the
 * transparent colour on the way, and read_frame() then places the frame on the screen. A reason
 * that is not empty marks failure throughout: it stops the walk, and at the end the pixels are
 * freed and just the reason is returned.
 */
#include "platform/host/native/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Source {
    std::FILE *file;
    bool ran_out = false; // a read found less than giflib needs, which is what it asks for
};

// giflib takes a short count as an error of its own; ran_out keeps the cause, so that decode_gif()
// can name it.
int read(GifFileType *gif, GifByteType *into, int bytes)
{
    auto &source = *static_cast<Source *>(gif->UserData);
    const size_t got = std::fread(into, 1, static_cast<size_t>(bytes), source.file);
    if (got < static_cast<size_t>(bytes))
        source.ran_out = true;
    return static_cast<int>(got);
}

// giflib's words for its error, which it has for the errors it knows.
std::string gif_reason(int error)
{
    const char *said = GifErrorString(error);
    return said ? said : "giflib's error " + std::to_string(error);
}

// Frees giflib's state, its colour tables included, but leaves the FILE open for the caller.
struct Close {
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The rows of the frame, in the order an interlaced GIF stores them.
std::vector<int> row_order(int height, bool interlaced)
{
    std::vector<int> rows;
    if (!interlaced) {
        for (int row = 0; row < height; ++row)
            rows.push_back(row);
        return rows;
    }
    // A height of 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = start[pass]; row < height; row += step[pass])
            rows.push_back(row);
    return rows;
}

// Decodes the frame the descriptor just read announces into the screen.
bool read_frame(GifFileType *gif, int transparent, DecodedPicture &decoded, std::string &reason)
{
    const GifImageDesc &frame = gif->Image;
    // The frame's own colour table goes before the one for the whole screen.
    const ColorMapObject *colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours) {
        reason = "the GIF has no colour table";
        return false;
    }
    // A frame that starts at 90 and is 20 wide makes a screen of 100 into one of 110.
    const int width = std::max(gif->SWidth, frame.Left + frame.Width);
    const int height = std::max(gif->SHeight, frame.Top + frame.Height);
    // Zeroed pixels are transparent, so whatever the frame does not cover needs no further work.
    // The extra byte keeps the size above 0, so that null can only mean a lack of memory.
    decoded.rgba = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(width) * height * 4 + 1, 1));
    std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
    if (!decoded.rgba) {
        reason = "Out of memory";
        return false;
    }
    decoded.width = static_cast<uint32_t>(width);
    decoded.height = static_cast<uint32_t>(height);
    for (int row : row_order(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
            reason = gif_reason(gif->Error);
            return false;
        }
        // The rows arrive in stored order, so each one's place is computed afresh, with the
        // enlarged width as the row length.
        uint8_t *to = decoded.rgba + (static_cast<size_t>(frame.Top + row) * width + frame.Left) * 4;
        for (int x = 0; x < frame.Width; ++x, to += 4) {
            const int index = line[static_cast<size_t>(x)];
            // Skipped pixels stay transparent: those of the transparent colour, and those whose
            // index lies past the end of the colour table. Without a transparent colour,
            // transparent is -1, which no index equals.
            if (index == transparent || index >= colours->ColorCount)
                continue;
            const GifColorType &colour = colours->Colors[index];
            to[0] = colour.Red;
            to[1] = colour.Green;
            to[2] = colour.Blue;
            to[3] = 255;
        }
    }
    return true;
}

} // namespace

DecodedPicture decode_gif(std::FILE *file)
{
    DecodedPicture decoded;
    Source source{file};
    int error = 0;
    // source is declared before gif and so outlives it, as giflib keeps a pointer to it.
    const std::unique_ptr<GifFileType, Close> gif(DGifOpen(&source, read, &error));
    std::string reason;
    bool done = false;
    if (!gif) {
        reason = gif_reason(error);
    } else {
        // Extensions up to the first frame: a graphic control block names
        // its transparent colour.
        int transparent = NO_TRANSPARENT_COLOR;
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // read_frame() sets a reason whenever it returns false, so the loop ends after the first
        // image either way.
        while (!done && reason.empty()) {
            if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
                reason = gif_reason(gif->Error);
            } else if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType *block = nullptr;
                if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
                    reason = gif_reason(gif->Error);
                    continue;
                }
                GraphicsControlBlock control;
                // block[0] is the length of the block and its data follows. A later control block
                // replaces the colour of an earlier one.
                if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                    DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    transparent = control.TransparentColor;
                // The rest of the extension has to be read up to its end, where block becomes
                // null; otherwise the next record type would be read from the middle of it.
                while (block && reason.empty())
                    if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                        reason = gif_reason(gif->Error);
            } else if (type == IMAGE_DESC_RECORD_TYPE) {
                if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
                    reason = gif_reason(gif->Error);
                else
                    done = read_frame(gif.get(), transparent, decoded, reason);
            } else if (type == TERMINATE_RECORD_TYPE) {
                reason = "the GIF ends before its first frame";
            }
        }
    }
    // Replaces giflib's own words, and refuses the picture even if the frame itself was decoded.
    if (source.ran_out)
        reason = "the file ends before the picture does";
    // read_frame() may have failed halfway with its pixels allocated. Resetting decoded after the
    // free keeps a dangling pointer and a stale size from reaching the caller.
    if (!reason.empty()) {
        std::free(decoded.rgba);
        decoded = DecodedPicture();
        decoded.reason = reason;
    }
    return decoded;
}
