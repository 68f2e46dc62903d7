#include "platform/host/pc.h"

#include <cstdio>

PC::PC() : settings(read_settings())
{
    // Console output shows as it is printed, progress dots included.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    video = make_video_backend(settings);
}

PC::~PC() = default;

PC &pc()
{
    static PC machine;
    return machine;
}
