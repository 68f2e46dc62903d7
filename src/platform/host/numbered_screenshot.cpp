#include "platform/host/numbered_screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/screenshot.h"

void save_numbered_screenshot()
{
    char name[32];
    for (int n = 0; n <= 9999; ++n) {
        std::snprintf(name, sizeof name, "quilven-%04d.png", n);
        // Creating the file claims its number, even against another quilven
        // saving in the same folder at the same moment.
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            close(fd);
            if (save_screenshot(name))
                std::fprintf(stderr, "quilven: screenshot saved as %s\n", name);
            return;
        }
        if (errno != EEXIST) {
            std::fprintf(stderr, "quilven: cannot write screenshot %s: %s\n", name, std::strerror(errno));
            return;
        }
    }
    std::fprintf(stderr,
                 "quilven: no screenshot saved: quilven-0000.png to quilven-9999.png are all taken\n");
}
