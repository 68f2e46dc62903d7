// An eventfd: each ring adds one to its count, a read takes the count.
#include "platform/host/refresh_bell.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

RefreshBell::RefreshBell() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

RefreshBell::~RefreshBell()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void RefreshBell::ring()
{
    if (fd_ < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void RefreshBell::hush()
{
    if (fd_ < 0)
        return;
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = ::read(fd_, &count, sizeof count);
}
