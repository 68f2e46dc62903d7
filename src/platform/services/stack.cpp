// The main thread's stack runs from the current position down to the low end
// of its mapping, which the C library reports from the stack limit. The figure
// is capped to 32 bits, as the 32-bit runtime it stands in for reports it.
#include "platform/services/stack.h"

#include <pthread.h>

#include <cstdint>

unsigned int stackavail()
{
    pthread_attr_t attr;
    void *low = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    const char here = 0;
    const auto sp = reinterpret_cast<uintptr_t>(&here);
    const auto bottom = reinterpret_cast<uintptr_t>(low);
    const uintptr_t free_bytes = sp > bottom ? sp - bottom : 0;
    return free_bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(free_bytes);
}
