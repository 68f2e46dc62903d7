// quilven: start-up, the help screen, the frame loop, shutdown.
//
// Data flow: the BMP file -> texture and palette (LoadTestImage) ->
// palette_matrix (setup_matrix) -> every frame: texture -> view window of
// composite (a rotate-and-scale method) -> post-filter in place ->
// the screen (copycomposite).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/buffers.h"
#include "display/screen.h"
#include "common/exit_status.h"
#include "driver/interactive_loop.h"
#include "driver/messages.h"
#include "common/out_of_memory.h"
#include "filters/filters.h"
#include "image/bmp_loader.h"
#include "image/bmp_messages.h"
#include "platform/services/installed_files.h"
#include "platform/services/keyboard.h"
#include "platform/services/settings_help.h"
#include "platform/services/stack.h"
#include "platform/services/visible_text.h"

namespace {

template <typename T>
T *allocate(size_t bytes, const char *name)
{
    return static_cast<T *>(allocate_or_end(bytes, name));
}

// The title line, and the version line without its line feed.
void print_title()
{
    std::printf("%s", TITLE_LINE);
    std::printf(VERSION_FORMAT, TOOLS_VERSION_MAJOR, TOOLS_VERSION_MINOR);
}

void print_help_screen()
{
    print_title();
    std::printf(" Memory %u. Stack %u.\n\n", Memory(), stackavail());
    std::printf("%s", HELP_TEXT);
}

// The key that starts the loop is taken whole: an extended key is 0 and its
// scan code, which the loop would otherwise read as a command of its own
// (Up's 72 is H).
void wait_for_start_key()
{
    while (!kbhit()) {
    }
    if (getch() == 0)
        getch();
}

// --help, -h and --version are answered before the PC powers on, so they
// neither clear the screen nor open a window. Any other argument is a path:
// a file named like an option is given as ./--help.
bool answered_option(const char *argument)
{
    if (std::strcmp(argument, "--version") == 0) {
        print_title();
        std::printf("\n");
        return true;
    }
    if (std::strcmp(argument, "--help") != 0 && std::strcmp(argument, "-h") != 0)
        return false;
    std::printf("%s%s%s", TITLE_LINE, OPTIONS_TEXT, settings_help());
    std::printf("%s", EXIT_STATUS_TEXT);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && answered_option(argv[1]))
        return STATUS_ANSWERED;
    set_text_mode();
    print_title();
    std::printf("\n\n");
    if (argc != 2) {
        std::printf("%s", USAGE_LINE);
        if (const char *sample = sample_path())
            std::fprintf(stderr, "quilven: to see it run, try: quilven %s (quilven --help lists the keys)\n",
                         sample);
        return STATUS_FAILURE;
    }

    std::printf("Allocating palette.\n");
    palette = allocate<unsigned char>(PALETTE_BYTES, "palette");
    std::printf("Allocating texture.\n");
    texture = allocate<unsigned char>(TEXTURE_BYTES, "texture map");
    std::printf("Allocating composite buffer.\n");
    composite = allocate<unsigned char>(COMPOSITE_BYTES, "composite buffer");
    std::printf("Allocating y320.\n Computing y[0,%d).\n", Y320_ENTRIES);
    y320 = allocate<int32_t>(Y320_ENTRIES * sizeof(int32_t), "y320 table");
    for (int i = 0; i < Y320_ENTRIES; ++i)
        y320[i] = SCREEN_WIDTH * i;

    std::printf("Load image [%s].\n", visible(argv[1]).c_str());
    if (LoadTestImage(argv[1]) == 0)
        end_unopened(argv[1], errno);

    std::printf("Allocating palette_matrix.\n Computing Color Bilinear Antialiasing matrix");
    palette_matrix = allocate<unsigned char>(MATRIX_BYTES, "palette_matrix");
    setup_matrix();

    set_text_mode();
    print_help_screen();
    wait_for_start_key();

    const MachineRates rates = interactive_loop();

    std::free(composite);
    std::free(palette);
    std::free(texture);
    std::free(y320);
    std::free(palette_matrix);
    set_text_mode();
    std::printf("%s", CLOSING_TEXT);
    if (const std::string figures = machine_rates_text(rates, pixels_off_at_z()); !figures.empty())
        std::printf("%s%s", MACHINE_RATES_HEADING, figures.c_str());
    else
        std::printf("%s", NO_MACHINE_RATES);
    return STATUS_NORMAL_END;
}
