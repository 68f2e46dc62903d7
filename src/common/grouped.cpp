/*
 * Spaces a count's decimal digits in threes, counted from the right.
 */
#include "common/grouped.h"

std::string grouped(int64_t n)
{
    const std::string digits = std::to_string(n);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // 84000: at i = 2, three digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ' ';
        text += digits[i];
    }
    return text;
}
