/*
 * Gives pictures their pixel blocks, fresh from the heap or taken over from the host's decoder.
 */
#include "platform/services/picture_files.h"

#include "platform/host/pc.h"

bool RgbaPicture::allocate(uint32_t picture_width, uint32_t picture_height)
{
    const size_t bytes = static_cast<size_t>(picture_width) * picture_height * 4;
    // malloc(0) may return null, so an empty picture asks for one byte and still succeeds.
    pixels.reset(static_cast<uint8_t *>(std::malloc(bytes ? bytes : 1)));
    width = pixels ? picture_width : 0;
    height = pixels ? picture_height : 0;
    return pixels != nullptr;
}

bool decode_picture(std::FILE *file, const PictureHeader &header, RgbaPicture &picture, std::string &reason)
{
    const DecodedPicture decoded = decode_with_host(file, header.format, header.orientation);
    if (!decoded.rgba) {
        reason = decoded.reason;
        return false;
    }
    // The picture owns the decoder's block from here and releases it with free.
    picture.pixels.reset(decoded.rgba);
    picture.width = decoded.width;
    picture.height = decoded.height;
    return true;
}

bool picture_dithering() { return pc().settings.dither; }
