// The window's picture: a screen copy turned into 32-bit pixels (through
// the DAC in mode 13h, through the console font in text mode), uploaded into
// a streaming texture of the picture's size (made anew when the text grows),
// each pixel repeated a whole number of times into a prescale texture, and
// that drawn, smoothed, into the largest area of the picture's shape the
// window has room for, black around it. With the key card on, the picture
// is the card over the screen, at the text screen's width. Whole-pixel repeats before the smoothing give every row and column the
// same height and width at any window size, where plain nearest sampling
// would mix rows of 4 and 5 pixels; smoothing then blends only where two
// rows meet.
#pragma once
#include <SDL.h>

#include <memory>

#include "platform/host/key_card.h"
#include "platform/host/scanout.h"
#include "platform/host/picture_layout.h"

struct SdlDestroy {
    void operator()(SDL_Window *w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer *r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture *t) const { SDL_DestroyTexture(t); }
};
template <typename T>
using Sdl = std::unique_ptr<T, SdlDestroy>;

class WindowCanvas {
public:
    WindowCanvas(SDL_Renderer *renderer, bool aspect) : renderer_(renderer), aspect_(aspect) {}

    // Converts and uploads copy, with the key card over it while it is on
    // (key_card.h); false when the renderer cannot take it.
    bool show(const ScreenCopy &copy);
    // The key card was turned on or off since show: the copy is to be shown again.
    bool card_changed() const { return key_card_shown() != card_; }
    // Draws what show had last into the window as large as it is now, and
    // presents it.
    void draw();
    // The renderer lost its textures (a device or render-target reset): show
    // makes them anew.
    void lost();

private:
    struct Source {
        Sdl<SDL_Texture> picture;   // what the card shows, one texel a pixel
        Sdl<SDL_Texture> prescaled; // picture with each pixel repeated; none where not needed
        Size factors{0, 0};
        Size size{0, 0}; // the picture's
    };

    bool make_picture(Source &source, Size size);
    void fit(Source &source, Size size, Size out);

    SDL_Renderer *renderer_;
    const bool aspect_;
    Source graphics_, text_, card_picture_;
    bool card_ = false; // whether show drew the key card
    Source *current_ = nullptr; // the source show filled last
    Size out_{0, 0}; // the output size the prescale was made for
};
