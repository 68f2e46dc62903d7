/*
 * Passes key presses from the threads that produce them to a reader that takes them one code at a
 * time, through a ring guarded by one mutex. A push stores a whole key and then wakes a waiter; an
 * extended key is taken over two calls, with scan_next marking the point between them. The ended
 * flag is never cleared, so once it is set waits no longer block.
 */
#include "platform/machine/key_queue.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/machine/scan_codes.h"

namespace {

struct Key {
    unsigned char code; // the first code: 0 for an extended key
    unsigned char scan; // an extended key's second code
    bool extended;
};

constexpr int PLACES = KEY_BUFFER_KEYS + 1; // the last one only ESC takes

struct Queue {
    std::mutex lock;
    std::condition_variable arrived;
    std::array<Key, PLACES> keys{};
    int first = 0, count = 0;
    bool scan_next = false; // the first key's 0 has been taken; its scan code comes next
    bool ended = false;

    // Index 0 is the oldest key. Indexes wrap round the 16 places: with first at 14, at(3) is
    // place 1. The caller holds the lock.
    Key &at(int i) { return keys[(first + i) % PLACES]; }
    bool add(Key key)
    {
        const bool esc = !key.extended && key.code == KEY_ESC;
        // Only an ESC can fill the sixteenth place, so a refused ESC means one is still queued.
        if (count >= (esc ? PLACES : KEY_BUFFER_KEYS))
            return false; // full: the key is dropped (an ESC there already ends the run)
        at(count++) = key;
        return true;
    }
    void drop_first(int n)
    {
        first = (first + n) % PLACES;
        count -= n;
    }
};

Queue queue;

void push(Key key)
{
    bool added;
    {
        std::lock_guard guard(queue.lock);
        added = queue.add(key);
    }
    if (added)
        queue.arrived.notify_one();
}

} // namespace

void key_queue_push(unsigned char code) { push({code, 0, false}); }

void key_queue_push_extended(unsigned char scan) { push({0, scan, true}); }

void key_queue_end()
{
    {
        std::lock_guard guard(queue.lock);
        queue.ended = true;
        queue.add({KEY_ESC, 0, false});
    }
    queue.arrived.notify_one();
}

bool key_queue_waiting()
{
    std::lock_guard guard(queue.lock);
    return queue.count > 0;
}

bool key_queue_ended()
{
    std::lock_guard guard(queue.lock);
    return queue.ended;
}

unsigned char key_queue_take()
{
    std::lock_guard guard(queue.lock);
    const Key key = queue.at(0);
    // The key stays queued after its 0, so key_queue_waiting still reports the scan code to come.
    if (key.extended && !queue.scan_next) {
        queue.scan_next = true;
        return 0;
    }
    queue.scan_next = false;
    queue.drop_first(1);
    return key.extended ? key.scan : key.code;
}

void key_queue_wait(int timeout_ms)
{
    std::unique_lock guard(queue.lock);
    queue.arrived.wait_for(guard, std::chrono::milliseconds(timeout_ms),
                           [] { return queue.count > 0 || queue.ended; });
}

void key_queue_push_esc_if_empty()
{
    std::lock_guard guard(queue.lock);
    if (queue.count == 0)
        queue.add({KEY_ESC, 0, false});
}

void key_queue_skip_to_esc(int most)
{
    std::lock_guard guard(queue.lock);
    // Dropping it here would make a reader that already has the 0 take ESC's 27 as the scan code.
    if (queue.scan_next)
        return; // an extended key half taken is taken whole first
    for (int i = 0; i < queue.count; ++i) {
        const Key &key = queue.at(i);
        if (!key.extended && key.code == KEY_ESC) {
            // With most 2, an ESC at index 5 loses the five keys ahead of it; at index 2 nothing
            // is dropped.
            if (i > most)
                queue.drop_first(i);
            return;
        }
    }
}
