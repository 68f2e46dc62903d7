/*
 * Keeps one streaming texture each for graphics, text and the key card. show picks and fills one
 * and makes it current_; draw puts that one in the window, through its prescale texture if it has
 * one. The sources share out_: setting it to zero makes the next draw fit the prescale again.
 * Until a show has succeeded, draw presents plain black.
 */
#include "platform/host/window/window_canvas.h"

#include <algorithm>

#include "platform/host/console_font.h"
#include "platform/host/overlay_tint.h"
#include "platform/host/text_to_rgb.h"

bool WindowCanvas::make_picture(Source &source, Size size)
{
    if (source.picture && source.size.w == size.w && source.size.h == size.h)
        return true;
    source.size = size;
    source.picture.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size.w, size.h));
    if (!source.picture)
        return false;
    SDL_SetTextureScaleMode(source.picture.get(), SDL_ScaleModeNearest);
    // The old prescale was made for the old picture's size.
    source.prescaled.reset();
    source.factors = {0, 0};
    out_ = {0, 0}; // fitted anew at the next draw
    return true;
}

void WindowCanvas::lost()
{
    // The textures go with their sources, so current_ must not outlive them; show has to run again
    // before draw has a picture.
    graphics_ = Source{};
    text_ = Source{};
    card_picture_ = Source{};
    current_ = nullptr;
    out_ = {0, 0};
}

bool WindowCanvas::show(const ScreenCopy &copy)
{
    // Noted before anything can fail, so card_changed reports each switch once even when this show
    // returns false.
    card_ = key_card_shown();
    const bool graphics = copy.mode == vga::MODE_13H;
    Source &source = card_ ? card_picture_ : graphics ? graphics_ : text_;
    const Size size = card_      ? card_picture_size(copy)
                      : graphics ? Size{vga::FRAME_WIDTH, vga::FRAME_HEIGHT}
                                 : Size{TEXT_WIDTH, text_height(copy.text)};
    if (!make_picture(source, size))
        return false;
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source.picture.get(), nullptr, &pixels, &pitch) != 0)
        return false;
    if (card_)
        card_to_rgb(copy, console_font(), static_cast<uint32_t *>(pixels), pitch);
    else if (graphics)
        tinted_frame_to_rgb(copy, static_cast<uint32_t *>(pixels), pitch);
    else
        text_to_rgb(copy.text, console_font(), static_cast<uint32_t *>(pixels), pitch);
    SDL_UnlockTexture(source.picture.get());
    // The other source's prescale may date from another window size, since fit works on the
    // current source only.
    if (current_ != &source)
        out_ = {0, 0}; // fitted anew at the next draw
    current_ = &source;
    return true;
}

// The prescale for the window's size in pixels (which a high-DPI display
// makes larger than its size in points).
void WindowCanvas::fit(Source &source, Size size, Size out)
{
    const Rect r = letterbox(aspect_, out);
    Size factors = prescale_factors({r.w, r.h}, size);
    // At a whole multiple nearest sampling is even already; without render
    // targets it is all there is.
    if ((factors.w * size.w == r.w && factors.h * size.h == r.h) || !SDL_RenderTargetSupported(renderer_)) {
        source.prescaled.reset();
        source.factors = {0, 0};
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        // A limit of 0 sets no bound. With a limit of 4096, a picture 640 wide and a factor of 7
        // (4480), the factor drops to 6 (3840).
        if (info.max_texture_width > 0 && factors.w * size.w > info.max_texture_width)
            factors.w = std::max(1, info.max_texture_width / size.w);
        if (info.max_texture_height > 0 && factors.h * size.h > info.max_texture_height)
            factors.h = std::max(1, info.max_texture_height / size.h);
    }
    if (source.prescaled && factors.w == source.factors.w && factors.h == source.factors.h)
        return;
    // If the texture cannot be made, prescaled stays empty and draw scales the picture directly.
    source.factors = factors;
    source.prescaled.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             factors.w * size.w, factors.h * size.h));
    if (source.prescaled)
        SDL_SetTextureScaleMode(source.prescaled.get(), SDL_ScaleModeLinear);
}

void WindowCanvas::draw()
{
    Size out{0, 0};
    SDL_GetRendererOutputSize(renderer_, &out.w, &out.h);
    SDL_Texture *picture = current_ ? current_->picture.get() : nullptr;
    if (picture && (out.w != out_.w || out.h != out_.h)) {
        // Asked every time: a window resized without a window manager may
        // say so only here.
        fit(*current_, current_->size, out);
        out_ = out;
    }
    // Filled again at each draw, because show changes only the picture. The target must return to
    // the window before the clear below.
    if (picture && current_->prescaled && SDL_SetRenderTarget(renderer_, current_->prescaled.get()) == 0) {
        SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        picture = current_->prescaled.get();
    }
    // SDL does not promise the back buffer's contents after a present, so the whole window is
    // cleared each time.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (picture) {
        const Rect r = letterbox(aspect_, out);
        const SDL_Rect area{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer_, picture, nullptr, &area);
    }
    SDL_RenderPresent(renderer_);
}
