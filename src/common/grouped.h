// How the program writes a count: 84000 as "84 000", as the window's title,
// the closing text's rates and the precision view's count write it.
#pragma once
#include <cstdint>
#include <string>

std::string grouped(int64_t n);
