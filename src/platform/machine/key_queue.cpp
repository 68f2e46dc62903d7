/*
 * A mutex-guarded FIFO carries key codes from their sources to the console reader. Pushing a code
 * or setting the end flag wakes a reader asleep in key_queue_wait. Waiting removes nothing, so the
 * reader then checks for a code and takes it.
 */
#include "platform/machine/key_queue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/machine/scan_codes.h"

namespace {

struct Queue {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<unsigned char> codes;
    bool ended = false;
};

Queue queue;

} // namespace

void key_queue_push(unsigned char code)
{
    {
        std::lock_guard guard(queue.lock);
        queue.codes.push_back(code);
    }
    queue.arrived.notify_one();
}

void key_queue_end()
{
    {
        std::lock_guard guard(queue.lock);
        queue.ended = true;
    }
    queue.arrived.notify_one();
}

bool key_queue_waiting()
{
    std::lock_guard guard(queue.lock);
    return !queue.codes.empty();
}

bool key_queue_ended()
{
    std::lock_guard guard(queue.lock);
    return queue.ended;
}

unsigned char key_queue_take()
{
    std::lock_guard guard(queue.lock);
    // front() needs a non-empty deque, and the lock is dropped between key_queue_waiting and this
    // call, so only one thread may take codes.
    const unsigned char code = queue.codes.front();
    queue.codes.pop_front();
    return code;
}

void key_queue_wait(int timeout_ms)
{
    std::unique_lock guard(queue.lock);
    // The condition is tested before sleeping, so a code already queued returns at once.
    queue.arrived.wait_for(guard, std::chrono::milliseconds(timeout_ms),
                           [] { return !queue.codes.empty() || queue.ended; });
}

void key_queue_push_esc_if_empty()
{
    std::lock_guard guard(queue.lock);
    if (queue.codes.empty())
        queue.codes.push_back(KEY_ESC);
}
