// What the loader says about a picture that is no BMP. Each message but the
// last is one line on the console and ends the program with the failure
// status.
#pragma once
#include <cstdint>
#include <string>

// A format quilven knows but does not open (AVIF).
[[noreturn]] void end_not_opened(const char *path, const char *format);
// The decoder's reason, or the header's: why there is no picture.
[[noreturn]] void end_undecodable(const char *path, const char *format, const std::string &reason);
[[noreturn]] void end_no_pixels(const char *path, const char *format, uint64_t width, uint64_t height);
// Refused before decoding: more pixels than most_pixels, or more memory
// than most_bytes to decode.
[[noreturn]] void end_too_many_pixels(const char *path, const char *format, uint64_t width, uint64_t height,
                                      uint64_t most_pixels);
[[noreturn]] void end_too_much_memory(const char *path, const char *format, uint64_t bytes,
                                      uint64_t most_bytes);

// The console line after "Load image [...].": what the picture was and what
// it became.
void note_converted(const char *format, uint32_t width, uint32_t height, int colours, uint32_t scaled_width,
                    uint32_t scaled_height, bool dithered);
