// The picture as kitty graphics: the frame in 24-bit colour at its own
// 320 x 200, which the terminal stretches to the cells of the picture's
// place. Every frame that changed replaces the one image (id 1) in its one
// placement, so the terminal keeps a single picture however long it runs.
// The pixels go deflated by zlib (o=z), a fraction of their size.
#include <zlib.h>

#include <cstring>

#include "platform/host/frame_to_rgb.h"
#include "platform/host/overlay_tint.h"
#include "platform/host/terminal/terminal_picture.h"

namespace {

constexpr size_t CHUNK = 4096; // the protocol's largest piece of payload

void append_base64(std::string &out, const std::string &data, size_t from, size_t n)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = from; i < from + n; i += 3) {
        const size_t left = from + n - i;
        uint32_t v = static_cast<uint8_t>(data[i]) << 16;
        if (left > 1)
            v |= static_cast<uint8_t>(data[i + 1]) << 8;
        if (left > 2)
            v |= static_cast<uint8_t>(data[i + 2]);
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        out += left > 1 ? digits[v >> 6 & 63] : '=';
        out += left > 2 ? digits[v & 63] : '=';
    }
}

class KittyPicture final : public TerminalPicture {
public:
    explicit KittyPicture(bool aspect) : aspect_(aspect) {}

    void fit(const TerminalSize &size, int) override
    {
        place_ = image_place(aspect_, size, 0);
        have_last_ = false;
        clear_ = true;
    }

    void draw(const ScreenCopy &frame, std::string &out) override
    {
        if (have_last_ && same_picture(frame, *last_))
            return;
        *last_ = frame;
        have_last_ = true;
        uint32_t colours[256];
        index_colours(frame.dac, frame.mask, colours);
        rgb_.clear();
        for (int i = 0; i < vga::FRAME_BYTES; ++i) {
            const uint32_t c = shown_colour(frame, colours, i);
            rgb_ += static_cast<char>(c >> 16 & 0xFF);
            rgb_ += static_cast<char>(c >> 8 & 0xFF);
            rgb_ += static_cast<char>(c & 0xFF);
        }
        uLongf size = compressBound(static_cast<uLong>(rgb_.size()));
        deflated_.resize(size);
        if (compress2(reinterpret_cast<Bytef *>(deflated_.data()), &size,
                      reinterpret_cast<const Bytef *>(rgb_.data()), static_cast<uLong>(rgb_.size()),
                      Z_BEST_SPEED) != Z_OK)
            return;
        deflated_.resize(size);
        if (clear_) {
            out += "\033[0m\033[2J";
            clear_ = false;
        }
        append_cursor_to(out, place_.col, place_.row);
        // Raw payload in pieces of at most CHUNK bytes once in base64.
        const size_t piece = CHUNK / 4 * 3;
        for (size_t at = 0; at < deflated_.size(); at += piece) {
            const size_t n = std::min(piece, deflated_.size() - at);
            out += "\033_G";
            if (at == 0) {
                out += "a=T,f=24,o=z,s=";
                append_number(out, vga::FRAME_WIDTH);
                out += ",v=";
                append_number(out, vga::FRAME_HEIGHT);
                out += ",i=1,p=1,q=2,C=1,c=";
                append_number(out, place_.cols);
                out += ",r=";
                append_number(out, place_.rows);
                out += ',';
            }
            out += at + n < deflated_.size() ? "m=1;" : "m=0;";
            append_base64(out, deflated_, at, n);
            out += "\033\\";
        }
    }

private:
    const bool aspect_;
    ImagePlace place_{};
    std::unique_ptr<ScreenCopy> last_ = std::make_unique<ScreenCopy>();
    bool have_last_ = false, clear_ = true;
    std::string rgb_;      // the frame's pixels, three bytes each
    std::string deflated_; // and deflated
};

} // namespace

std::unique_ptr<TerminalPicture> make_kitty_picture(bool aspect)
{
    return std::make_unique<KittyPicture>(aspect);
}
