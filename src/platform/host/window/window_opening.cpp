/*
 * Passes the outcome of an opening between two threads through flags under one mutex; wait has a
 * timed stage, then an untimed one that only done ends.
 */
#include "platform/host/window/window_opening.h"

void WindowOpening::answered()
{
    std::lock_guard<std::mutex> hold(lock_);
    answered_ = true;
    changed_.notify_all();
}

bool WindowOpening::done(const std::string &why)
{
    std::lock_guard<std::mutex> hold(lock_);
    done_ = true;
    why_ = why;
    changed_.notify_all();
    return !given_up_;
}

std::string WindowOpening::wait(std::chrono::seconds first_answer)
{
    std::unique_lock<std::mutex> hold(lock_);
    // done_ counts too: an opening that fails before answered would otherwise use up the whole
    // limit.
    if (!changed_.wait_for(hold, first_answer, [&] { return answered_ || done_; })) {
        given_up_ = true;
        return "the display does not answer (waited " + std::to_string(first_answer.count()) + " s)";
    }
    changed_.wait(hold, [&] { return done_; });
    return why_;
}

bool WindowOpening::given_up()
{
    std::lock_guard<std::mutex> hold(lock_);
    return given_up_;
}
