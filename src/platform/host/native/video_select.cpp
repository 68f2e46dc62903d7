/*
 * Turns the QUILVEN_VIDEO setting into one display. An empty value or "window" tries the window,
 * then the terminal, then headless; "terminal" tries the terminal, then headless; "none" and
 * unknown values go headless at once. A backend that cannot start gives a null pointer and leaves
 * its reason and remedy in an Unavailable, from which the note is built.
 */
#include "platform/host/display_notes.h"
#include "platform/host/video_backend.h"
#include "platform/host/visible_text.h"

namespace {

// The terminal when standard output is one that can show the picture, else
// headless; the note says why the one asked for is not there, and why not
// the terminal where there is one.
std::unique_ptr<VideoBackend> fall_back(const Settings &settings, Scanout &screen, StdinKeys &keys,
                                        const Unavailable &why_not, bool terminal_tried)
{
    // Copies, because the terminal's own reason and remedy may be joined to them below.
    std::string reason = why_not.reason, remedy = why_not.remedy;
    if (!terminal_tried) {
        Unavailable terminal_not;
        if (std::unique_ptr<VideoBackend> terminal =
                make_terminal_backend(settings, screen, keys, terminal_not)) {
            display_note(reason + "; showing the picture in the terminal (" + remedy +
                         ", or QUILVEN_VIDEO=terminal to choose it without this note)");
            return terminal;
        }
        // With absent set, the note speaks only of the display that was asked for.
        if (!terminal_not.absent) {
            reason += ", and " + terminal_not.reason;
            remedy += ", or " + terminal_not.remedy;
        }
    }
    display_note(reason + "; running headless (" + remedy + ", or QUILVEN_VIDEO=none to choose it without this note)");
    return make_headless_backend();
}

} // namespace

std::unique_ptr<VideoBackend> make_video_backend(const Settings &settings, Scanout &screen,
                                                 StdinKeys *stdin_keys)
{
    // Dereferenced before the setting is looked at, so even "none" needs a non-null stdin_keys.
    StdinKeys &keys = *stdin_keys; // always there outside a page
    const std::string &video = settings.video;
    if (video == "none")
        return make_headless_backend();
    Unavailable why_not;
    if (video == "terminal") {
        if (std::unique_ptr<VideoBackend> terminal = make_terminal_backend(settings, screen, keys, why_not))
            return terminal;
        // Passing true keeps fall_back from trying the terminal a second time, which leaves
        // headless.
        return fall_back(settings, screen, keys, why_not, true);
    }
    if (!video.empty() && video != "window") {
        display_note("QUILVEN_VIDEO=" + visible_value(video) + " is not known (" + env_variable(Env::VIDEO).values + "); running headless");
        return make_headless_backend();
    }
    if (std::unique_ptr<VideoBackend> window = make_window_backend(settings, screen, why_not))
        return window;
    return fall_back(settings, screen, keys, why_not, false);
}
