// The terminal backend: mode 13h drawn in the terminal the program runs in.
//
// Like a monitor it refreshes on its own time: a thread of its own, at most
// 30 times a second and no faster than the far end takes them in
// (far_end_pace.h), takes the screen from the scanout (which the program's
// thread hands over at the next frame's end, PC::frame_end), turns it
// into the terminal's bytes (terminal_picture.h: colour symbols, sixel or
// kitty images), and writes them with one write. A terminal that takes them
// in slowly, over a slow link, gets fewer pictures, and the colour symbols
// a smaller picture where even that is too much for 10 a second; the frame
// loop never waits for it. Under the picture a status line says what the
// program does (status_line.h). The graphics go to the alternate screen
// with the cursor hidden, so the text the program printed before is there
// again afterwards; text mode stays the terminal's own text. The key card
// (F1) is text cells over the picture, which stands still under it; at the
// start prompt, where the program prints nothing while it waits, the
// terminal's title says how to get the card, and the card has the
// alternate screen to itself.
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/host/key_card.h"
#include "platform/host/record/recorder.h"
#include "platform/host/record/recording_notes.h"
#include "platform/host/record_switch.h"
#include "platform/host/terminal/card_cells.h"
#include "platform/host/terminal/far_end_pace.h"
#include "platform/host/terminal/picture_screen.h"
#include "platform/host/terminal/status_line.h"
#include "platform/host/terminal/terminal_choice.h"
#include "platform/host/terminal/terminal_picture.h"
#include "platform/host/video_backend.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::duration FRAME_INTERVAL = std::chrono::microseconds(1000000 / 30);

// Enters the alternate screen and hides the cursor; leaving ends whatever a
// cut-off write may have begun (a string, synchronised output, colours),
// shows the cursor and goes back to the main screen.
// The terminal's title is kept and put back (status_line.h).
constexpr char ENTER_SCREEN[] = "\033[22;0t\033[?1049h\033[?25l\033[0m\033[2J";
constexpr char LEAVE_SCREEN[] = "\033\\\033[?2026l\033[0m\033[?25h\033[?1049l\033[23;0t";
constexpr char LEAVE_KITTY_SCREEN[] =
    "\033\\\033_Ga=d,d=A,q=2\033\\\033[?2026l\033[0m\033[?25h\033[?1049l\033[23;0t";
// How long the display waits at a time, so that it sees the end coming.
constexpr Clock::duration WAIT_SLICE = std::chrono::milliseconds(50);
// How long leaving the picture waits for the far end to catch up before the
// last picture (a picture in flight over a slow link, 2 Mbit/s, is through
// by then); one it has not caught up with by then is not sent, since the
// main screen replaces it at once. QUILVEN_SLOW_LINK=whole waits longer, so
// that the last picture is shown over any link that still answers.
constexpr auto LAST_PICTURE_WAIT = std::chrono::milliseconds(300);
constexpr auto LAST_WHOLE_PICTURE_WAIT = std::chrono::seconds(5);
// The picture rate below which the colour symbols' picture is made smaller.
constexpr double SLOW_LINK_PICTURES = 10;
// At the start prompt: the terminal's title says how to get the key card
// (the title as it was kept, and put back).
constexpr char PROMPT_TITLE[] = "\033]2;quilven (F1: all keys)\033\\";
// Under the card the images give way: the kitty image is deleted, a sixel
// image cleared with the screen.
constexpr char CLEAR_IMAGES[] = "\033_Ga=d,d=A,q=2\033\\\033[0m\033[2J";
// Terminals that know it show a frame whole, never half drawn.
constexpr char BEGIN_FRAME[] = "\033[?2026h";
constexpr char END_FRAME[] = "\033[?2026l";

TerminalSize terminal_size(const TerminalSize &fallback)
{
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
        return fallback;
    TerminalSize size{ws.ws_col, ws.ws_row, fallback.cell_w, fallback.cell_h};
    if (ws.ws_xpixel >= ws.ws_col && ws.ws_ypixel >= ws.ws_row) {
        size.cell_w = ws.ws_xpixel / ws.ws_col;
        size.cell_h = ws.ws_ypixel / ws.ws_row;
    }
    return bounded(size);
}

class TerminalDisplay final : public VideoBackend {
public:
    TerminalDisplay(const TerminalChoice &choice, Scanout &screen, StdinKeys &keys)
        : choice_(choice), screen_(screen), keys_(keys),
          pace_(keys.answers(), keys.reads_terminal() && !choice.silent), asks_(keys.reads_terminal())
    {
        start_thread();
    }
    // The last screen published is shown; then the main screen comes back.
    ~TerminalDisplay() override
    {
        stopping_.store(true);
        thread_.join();
        leave_picture();
        prompt(PROMPT_LEFT, {});
    }

    bool has_keyboard() const override { return false; }

    // The program's thread, between two frames: the card holds the last
    // picture, which the terminal shows before the main screen comes back,
    // so that what it showed last is what a screenshot keeps.
    void leave_graphics() override
    {
        // The far end's answers come in on standard input, which only this
        // thread reads.
        // Once caught up, the far end takes the last picture, even should the
        // display's thread send one more of its own first.
        const auto wait = choice_.whole_on_slow_link ? LAST_WHOLE_PICTURE_WAIT : LAST_PICTURE_WAIT;
        bool caught_up = far_end_ready_.load();
        for (const auto until = Clock::now() + wait; !caught_up && Clock::now() < until;
             caught_up = far_end_ready_.load())
            keys_.poll(2);
        std::lock_guard<std::mutex> hold(lock_);
        if (picture_) {
            screen_.last_picture();
            ScreenCopy last;
            uint64_t none = 0;
            if (caught_up && screen_.take(last, none, Scanout::Clock::now()))
                show(last, true);
            leave_picture();
        }
        handed_back_ = true;
    }

private:
    void start_thread();
    void run();
    // With lock_ held. The display's thread then paces the picture shown;
    // the last one, shown as graphics end, needs no pace.
    bool show(const ScreenCopy &copy, bool last = false);
    void paced(Clock::time_point begun); // the display's thread, after show
    void fit();                        // with lock_ held
    void leave_picture();              // with lock_ held, or the thread ended
    // What the terminal shows at the start prompt beside the program's text,
    // with lock_ held: nothing, its title, or the key card on a screen of its own.
    enum Prompt { PROMPT_LEFT, PROMPT_TITLE_SET, PROMPT_CARD };
    void prompt(Prompt wanted, const ScreenCopy &copy);
    void draw_card(const ScreenCopy &copy, std::string &out, int rows);

    const TerminalChoice choice_;
    Scanout &screen_;
    StdinKeys &keys_;
    FarEndPace pace_; // the display's thread only, but for leave_graphics, when that has stopped
    const bool asks_; // a question after each picture: the terminal answers on standard input
    std::atomic<bool> far_end_ready_{false}; // the pace lets the next picture go
    bool slow_ = false;                      // the smaller picture, for a slow link
    double picture_bytes_ = 0;               // a picture's bytes of late
    bool fitted_ = false;                    // the next picture is drawn whole
    size_t whole_bytes_ = 0;                 // the last picture drawn whole
    StatusLine status_;
    std::atomic<bool> stopping_{false};
    std::mutex lock_;                          // the thread's drawing, and leave_graphics
    std::unique_ptr<TerminalPicture> picture_; // while the picture's screen is shown
    bool handed_back_ = false; // the terminal is the text's until the text screen is published
    Prompt prompt_ = PROMPT_LEFT;
    bool card_drawn_ = false;         // the key card is on the terminal, as card_ has it
    std::vector<CardRow> card_;
    std::string out_;
    std::thread thread_; // started by the constructor, once the rest is there
};

// The thread takes no signal that a handler serves: those run on the
// program's thread, where leaving the picture's screen can wait for a frame
// being written. Faults still reach the thread that makes them.
void TerminalDisplay::start_thread()
{
    sigset_t all, before;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigdelset(&all, fault);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// At most 30 frames a second, as the far end takes them: each refresh
// waits for the far end, then asks for the screen and waits for it until
// the next; text screens (the help, the closing text) are the terminal's
// own and only end the picture's screen.
void TerminalDisplay::run()
{
    ScreenCopy copy;
    uint64_t seen = 0;
    Clock::time_point refresh{};
    for (;;) {
        const bool last = stopping_.load();
        if (!last) {
            const bool ready = pace_.wait_ready(Clock::now() + WAIT_SLICE);
            far_end_ready_.store(ready);
            if (!ready)
                continue;
            std::this_thread::sleep_until(refresh + FRAME_INTERVAL);
        }
        refresh = Clock::now();
        screen_.refresh(); // the retrace a program paced to the display waits for
        const bool taken = screen_.take(copy, seen, last ? refresh : refresh + FRAME_INTERVAL);
        if (taken)
            record_shown(copy, Clock::now());
        if (take_record_switch())
            toggle_recording(copy, Clock::now());
        std::lock_guard<std::mutex> hold(lock_);
        if (copy.mode != vga::MODE_13H && !last)
            prompt(!copy.waiting_for_key ? PROMPT_LEFT : key_card_shown() ? PROMPT_CARD : PROMPT_TITLE_SET, copy);
        if (taken) {
            if (copy.mode != vga::MODE_13H) {
                handed_back_ = false;
                leave_picture();
            } else if (!handed_back_) {
                if (!picture_) {
                    prompt(PROMPT_LEFT, copy);
                    picture_ = make_terminal_picture(choice_);
                    enter_picture_screen(ENTER_SCREEN, choice_.kind == TerminalKind::KITTY
                                                           ? LEAVE_KITTY_SCREEN
                                                           : LEAVE_SCREEN);
                    take_screen_change();
                    // A recording's notes would land on the picture.
                    hold_recording_notes(NotesHeld::PICTURE_SCREEN, isatty(STDERR_FILENO));
                    fit();
                }
                if (show(copy))
                    paced(refresh);
            }
        }
        if (last)
            return;
    }
}

void TerminalDisplay::prompt(Prompt wanted, const ScreenCopy &copy)
{
    if (wanted == PROMPT_CARD && prompt_ == PROMPT_CARD) {
        if (take_screen_change() || key_card(copy) != card_) {
            out_ = "\033[0m\033[2J";
            draw_card(copy, out_, terminal_size(choice_.size).rows);
            write_picture(out_.data(), out_.size());
        }
        return;
    }
    if (wanted == prompt_)
        return;
    leave_picture_screen();
    prompt_ = wanted;
    if (wanted == PROMPT_TITLE_SET) {
        enter_picture_screen((std::string(SAVE_TITLE) + PROMPT_TITLE).c_str(), RESTORE_TITLE);
    } else if (wanted == PROMPT_CARD) {
        enter_picture_screen((std::string(ENTER_SCREEN) + PROMPT_TITLE).c_str(), LEAVE_SCREEN);
        take_screen_change();
        out_.clear();
        draw_card(copy, out_, terminal_size(choice_.size).rows);
        write_picture(out_.data(), out_.size());
    }
}

// The key card in the middle of the terminal's first rows.
void TerminalDisplay::draw_card(const ScreenCopy &copy, std::string &out, int rows)
{
    card_ = key_card(copy);
    append_card_cells(card_, terminal_size(choice_.size).cols, rows, out);
    card_drawn_ = true;
}

// The picture above the status line, smaller on a slow link.
void TerminalDisplay::fit()
{
    fitted_ = true;
    card_drawn_ = false; // drawn anew with the picture
    TerminalSize size = terminal_size(choice_.size);
    status_.fit(size.rows - 1, size.cols);
    size.rows = std::max(1, size.rows - 1);
    picture_->fit(size, slow_ ? 2 : 1);
}

// Sends what changed, the status line, and the question that paces the
// next picture; the smaller picture where the link cannot carry this one 10
// times a second, the whole one again once it can.
bool TerminalDisplay::show(const ScreenCopy &copy, bool last)
{
    if (take_screen_change())
        fit();
    out_.assign(BEGIN_FRAME);
    // The last picture is the program's alone; under the card the picture
    // stands still, and is drawn whole again when the card goes.
    const bool card = key_card_shown() && !last;
    if (card_drawn_ && !card)
        fit();
    if (!card) {
        picture_->draw(copy, out_);
    } else {
        const std::vector<CardRow> rows = key_card(copy);
        if (card_drawn_ && rows.size() != card_.size())
            fit(); // a card of another height: the picture under it anew
        if (!card_drawn_ || rows != card_) {
            if (choice_.kind != TerminalKind::BLOCKS) {
                fit(); // the status line again after the clear
                out_ += CLEAR_IMAGES;
            } else if (!card_drawn_) {
                picture_->draw(copy, out_); // the picture the card stands over, whole after a fit
            }
            draw_card(copy, out_, std::max(1, terminal_size(choice_.size).rows - 1));
        }
    }
    const std::string words = program_words(copy);
    const std::string recording = recording_words();
    status_.draw(words,
                 words + (slow_ ? " - slow link: a smaller picture" : "") + (recording.empty() ? "" : " - " + recording),
                 out_);
    if (out_.size() == sizeof BEGIN_FRAME - 1)
        return false; // nothing changed
    out_ += END_FRAME;
    if (asks_ && !last && !stopping_.load())
        out_ += PICTURE_QUESTION;
    return write_picture(out_.data(), out_.size());
}

void TerminalDisplay::paced(Clock::time_point begun)
{
    pace_.sent(out_.size(), begun);
    far_end_ready_.store(false);
    if (fitted_) {
        whole_bytes_ = out_.size();
        fitted_ = false;
    }
    // A picture that changed little (one standing still, but for the frame
    // rate's digits) tells nothing of what a turning one costs the link:
    // the choice of size waits for one that changed more.
    const bool telling = out_.size() * 4 >= whole_bytes_;
    if (choice_.kind == TerminalKind::BLOCKS && !choice_.whole_on_slow_link && pace_.answering() &&
        pace_.rate() > 0 && telling) {
        picture_bytes_ = picture_bytes_ == 0 ? out_.size() : 0.8 * picture_bytes_ + 0.2 * out_.size();
        const double whole = picture_bytes_ * (slow_ ? 4.0 : 1.0); // a quarter of the cells when smaller
        const bool slow = pace_.rate() < SLOW_LINK_PICTURES * whole;
        if (slow != slow_ && (slow || pace_.rate() > 1.5 * SLOW_LINK_PICTURES * whole)) {
            slow_ = slow;
            picture_bytes_ = 0;
            fit();
        }
    }
}

void TerminalDisplay::leave_picture()
{
    if (!picture_)
        return;
    leave_picture_screen();
    picture_.reset();
    hold_recording_notes(NotesHeld::PICTURE_SCREEN, false);
}

} // namespace

std::unique_ptr<VideoBackend> make_terminal_backend(const Settings &settings, Scanout &screen,
                                                    StdinKeys &keys, Unavailable &why_not)
{
    if (!isatty(STDOUT_FILENO)) {
        why_not = {"standard output is not a terminal", "run quilven in one", true};
        return nullptr;
    }
    if (!settings.terminal_escapes) {
        // A terminal that shows the bytes as they come: no question, no
        // picture, nothing but the program's text.
        why_not = {std::string("the terminal cannot show pictures (") +
                       (env_value(Env::TERM).empty() ? "TERM is unset)" : "TERM=dumb)"),
                   "set TERM to the terminal's name for the picture in it"};
        return nullptr;
    }
    const TerminalChoice choice = choose_terminal(settings, keys);
    return std::make_unique<TerminalDisplay>(choice, screen, keys);
}
