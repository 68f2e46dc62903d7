// The BMP loader with the bytes of one input as its picture file, for
// libFuzzer and for replaying what it found. The loader ends the program on
// every failure; here each of those ends unwinds back to the entry instead,
// and whatever the loader still held is released, so that one process can
// run millions of inputs and the leak checker sees only real leaks.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/buffers.h"
#include "common/out_of_memory.h"
#include "image/bmp_loader.h"
#include "image/bmp_messages.h"
#include "image/picture_loader.h"
#include "platform/services/files.h"

namespace {

// Larger blocks are refused as a machine short of memory would: a header may
// ask for gigabytes, and the loader's answer to a refusal is what is tested.
// 8 MiB still holds pictures far larger than the 256 x 256 texture, cropped.
constexpr size_t MOST_MEMORY = 8u << 20;

struct Ended {}; // the loader ended the program

const uint8_t *input_data = nullptr;
size_t input_size = 0;
std::FILE *input_file = nullptr;
std::vector<void *> held; // blocks the loader allocated and has not freed

[[noreturn]] void end() { throw Ended{}; }

} // namespace

// Linked with --wrap=free: the loader's frees pass here.
extern "C" void __real_free(void *block);
extern "C" void __wrap_free(void *block)
{
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i] == block) {
            held[i] = held.back();
            held.pop_back();
            break;
        }
    __real_free(block);
}

std::FILE *open_for_reading(const char *)
{
    static char empty[1];
    // fmemopen refuses a buffer of no bytes: an empty file is one byte with none readable.
    input_file =
        input_size ? fmemopen(const_cast<uint8_t *>(input_data), input_size, "rb") : fmemopen(empty, 1, "r");
    if (input_file && !input_size)
        std::fgetc(input_file);
    return input_file;
}

void *allocate_or_end(size_t bytes, const char *)
{
    void *block = bytes && bytes <= MOST_MEMORY ? std::calloc(bytes, 1) : nullptr;
    if (!block)
        end();
    held.push_back(block);
    return block;
}

void end_unopened(const char *, int) { end(); }
void end_unreadable(const char *, const char *) { end(); }
void end_not_bmp(const char *, const unsigned char *) { end(); }
void end_not_eight_bit(const char *, unsigned) { end(); }
void end_compression(uint32_t) { end(); }
void note_cut_short(const char *, uint64_t, uint64_t) {}
// Pictures of other formats have a harness of their own (picture_harness.cpp):
// here every file is read as a BMP.
PictureHeader read_picture_header(std::FILE *) { return {}; }
int LoadPicture(BmpFile &, const PictureHeader &) { end(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static unsigned char texture_buffer[TEXTURE_BYTES], palette_buffer[PALETTE_BYTES];
    texture = texture_buffer;
    palette = palette_buffer;
    input_data = data;
    input_size = size;
    try {
        LoadTestImage("input.bmp"); // closes the file when it loads
    } catch (const Ended &) {
        std::fclose(input_file);
        for (void *block : held)
            __real_free(block);
    }
    held.clear();
    input_file = nullptr;
    return 0;
}
