// The main thread's stack runs from the current position down to the low end
// of its mapping, which the C library reports from the stack limit. The figure
// is capped to 32 bits, as the 32-bit runtime it stands in for reports it.
// In a page the stack is WebAssembly's own, and its runtime counts what is
// left of it.
#include "platform/services/stack.h"

#include <pthread.h>

#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten/stack.h>

unsigned int stackavail() { return static_cast<unsigned int>(emscripten_stack_get_free()); }
#else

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
#endif
