// A preloaded allocator for tests: makes the n-th heap request of one exact
// size fail, as a heap that has run out would. Set FAIL_ALLOC_SIZE to the
// size in bytes and FAIL_ALLOC_NTH to which request of that size fails
// (1 when unset). Everything else goes to the C library's own allocator.
#include <cstddef>
#include <cstdlib>

extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);

namespace {

unsigned long long env_number(const char *name, unsigned long long fallback)
{
    const char *text = std::getenv(name); // getenv does not allocate
    if (!text || !*text)
        return fallback;
    unsigned long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<unsigned>(*text - '0');
    return value;
}

bool should_fail(size_t bytes)
{
    static const unsigned long long size = env_number("FAIL_ALLOC_SIZE", 0);
    static const unsigned long long nth = env_number("FAIL_ALLOC_NTH", 1);
    static unsigned long long seen = 0;
    return size != 0 && bytes == size && ++seen == nth;
}

} // namespace

extern "C" void *malloc(size_t bytes) { return should_fail(bytes) ? nullptr : __libc_malloc(bytes); }

extern "C" void *calloc(size_t count, size_t bytes)
{
    return should_fail(count * bytes) ? nullptr : __libc_calloc(count, bytes);
}
