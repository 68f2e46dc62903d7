// What a call prints. gtest's capture is internal API; this one redirects
// descriptor 1 itself, so printf, std::cout and raw writes are all caught.
#pragma once
#include <functional>
#include <string>

// Runs run with standard output going to a scratch file, then puts back the
// stream it replaced and returns what was written. Output pending before the
// call goes where it was headed; when run throws, its text is dropped and the
// exception passes on.
std::string captured_stdout(const std::function<void()> &run);
