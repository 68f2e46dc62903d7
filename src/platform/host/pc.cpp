#include "platform/host/pc.h"

PC::PC()
    : settings(read_settings()), keys(PAGE_HOST ? nullptr : std::make_unique<StdinKeys>()),
      video(make_video_backend(settings, scanout, keys.get()))
{
}

// The program's thread has stopped writing the screen: the display shows it
// as it is before it closes.
PC::~PC() { scanout.last_picture(); }

PC &pc()
{
    static PC machine;
    return machine;
}
