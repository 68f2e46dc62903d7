/*
 * Picks the backend from the video setting, with an empty one meaning a window.
 */
#include <cstdio>

#include "platform/host/video_backend.h"

std::unique_ptr<VideoBackend> make_video_backend(const Settings &settings, Scanout &screen)
{
    if (settings.video == "none")
        return make_headless_backend();
    if (!settings.video.empty() && settings.video != "window") {
        std::fprintf(stderr, "quilven: QUILVEN_VIDEO=%s is not known (window, none); running headless\n",
                     settings.video.c_str());
        return make_headless_backend();
    }
    // Null means that no window could be had, so the caller gets the headless backend instead.
    if (std::unique_ptr<VideoBackend> window = make_window_backend(settings, screen))
        return window;
    return make_headless_backend();
}
