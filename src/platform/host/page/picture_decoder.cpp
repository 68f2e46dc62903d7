// In a page the browser's own decoders decode the picture (createImageBitmap,
// as the page would show it: turned by a JPEG's orientation, its colours as
// stored), and a canvas gives its pixels. Decoding is asynchronous; the
// program waits for it through Asyncify, as it waits in the page's turns.
#include <emscripten.h>
#include <sys/types.h>

#include <cstdlib>

#include "platform/host/picture_decoder.h"

namespace {

// clang-format off
// Decodes the file's bytes into Module.decoded (an ImageBitmap); 0, and the
// browser's reason in reason, when it cannot. A program the page lets go
// meanwhile never goes on.
EM_ASYNC_JS(int, decode_in_page, (const uint8_t *bytes, size_t size, char *reason, int reason_size), {
    let bitmap = null;
    let why = "";
    try {
        bitmap = await createImageBitmap(new Blob([HEAPU8.slice(bytes, bytes + size)]),
                                         {imageOrientation: "from-image", premultiplyAlpha: "none",
                                          colorSpaceConversion: "none"});
    } catch (error) {
        why = String(error && error.message || error);
    }
    if (Module.stopped)
        await new Promise(() => {});
    Module.decoded = bitmap;
    stringToUTF8(why, reason, reason_size);
    return bitmap ? 1 : 0;
});
EM_JS(int, decoded_width, (), { return Module.decoded.width; });
EM_JS(int, decoded_height, (), { return Module.decoded.height; });
// The decoded picture drawn on a canvas and read back into rgba, a few
// megabytes at a time; 0, and the reason, when the canvas cannot hold it.
EM_JS(int, take_decoded, (uint8_t *rgba, char *reason, int reason_size), {
    const bitmap = Module.decoded;
    const width = bitmap.width, height = bitmap.height;
    Module.decoded = null;
    try {
        const context = new OffscreenCanvas(width, height).getContext("2d", {willReadFrequently: true});
        context.drawImage(bitmap, 0, 0);
        bitmap.close();
        const rows = Math.max(1, Math.floor((4 << 20) / (4 * width)));
        for (let y = 0; y < height; y += rows)
            HEAPU8.set(context.getImageData(0, y, width, Math.min(rows, height - y)).data, rgba + y * width * 4);
        return 1;
    } catch (error) {
        bitmap.close();
        stringToUTF8(String(error && error.message || error), reason, reason_size);
        return 0;
    }
});
EM_JS(void, drop_decoded, (), { Module.decoded.close(); Module.decoded = null; });
// clang-format on

} // namespace

DecodedPicture decode_with_host(std::FILE *file, const char *, int)
{
    DecodedPicture decoded;
    // The file's bytes, in the page's memory file system.
    const off_t start = ftello(file);
    const off_t size = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) - start : -1;
    auto *bytes = static_cast<uint8_t *>(size >= 0 ? std::malloc(size ? size : 1) : nullptr);
    if (!bytes || fseeko(file, start, SEEK_SET) != 0 ||
        std::fread(bytes, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
        std::free(bytes);
        decoded.reason = bytes ? "the file cannot be read" : "Out of memory";
        return decoded;
    }
    char reason[256] = "";
    const int done = decode_in_page(bytes, static_cast<size_t>(size), reason, sizeof reason);
    std::free(bytes);
    if (!done) {
        decoded.reason = *reason ? reason : "the browser gives no reason";
        return decoded;
    }
    const uint32_t width = static_cast<uint32_t>(decoded_width()),
                   height = static_cast<uint32_t>(decoded_height());
    decoded.rgba = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(width) * height * 4 + 1));
    if (!decoded.rgba) {
        drop_decoded();
        decoded.reason = "Out of memory";
    } else if (!take_decoded(decoded.rgba, reason, sizeof reason)) {
        std::free(decoded.rgba);
        decoded.rgba = nullptr;
        decoded.reason = reason;
    } else {
        decoded.width = width;
        decoded.height = height;
    }
    return decoded;
}
