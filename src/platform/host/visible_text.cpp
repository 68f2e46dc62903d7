/*
 * Rewrites text so that control characters and malformed UTF-8 show as backslash escapes, while
 * printable ASCII and well-formed UTF-8 pass unchanged. visible asks printable_length at each
 * position how many bytes to copy; 0 means that the single byte there is escaped and the scan goes
 * on at the next. visible_value shortens first and escapes afterwards, so no escape is cut in
 * half.
 */
#include "platform/host/visible_text.h"

#include <cstdint>

namespace {

bool continues(std::string_view text, size_t at) { return at < text.size() && (text[at] & 0xC0) == 0x80; }

// The length of the UTF-8 character at text[at] that is no control (C1
// included), or 0.
size_t printable_length(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    size_t n = 0;
    uint8_t low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        if (lead == 0xC2)
            low = 0xA0; // U+0080 to U+009F are the C1 controls
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // up to U+10FFFF
    } else {
        return 0;
    }
    // The length test comes first, as a lead byte at the end of the text has no second byte to
    // read.
    if (at + n > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < n; ++i)
        if (!continues(text, at + i))
            return 0;
    return n;
}

} // namespace

std::string visible(std::string_view text)
{
    static const char NAMED[] = "\aa\bb\tt\nn\vv\ff\rr\033e";
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (const size_t n = printable_length(text, at)) {
            shown.append(text.substr(at, n));
            at += n;
            continue;
        }
        const char c = text[at++];
        // Letters never get here, since printable_length accepts them, so a match is always a
        // control.
        const char *named = c != '\0' ? std::char_traits<char>::find(NAMED, sizeof NAMED - 1, c) : nullptr;
        if (named) { // a control's letter follows it
            shown += '\\';
            shown += named[1];
        } else {
            static const char HEX[] = "0123456789ABCDEF";
            const auto b = static_cast<uint8_t>(c);
            shown += "\\x";
            // High half first: 0x7F becomes \x7F.
            shown += HEX[b >> 4];
            shown += HEX[b & 15];
        }
    }
    return shown;
}

std::string visible_value(std::string_view value)
{
    if (value.size() <= MAX_ECHOED_VALUE)
        return visible(value);
    size_t cut = MAX_ECHOED_VALUE;
    // A continuation byte at the cut means a character would be split, so the cut moves back to
    // that character's first byte.
    while (cut > 0 && continues(value, cut))
        --cut;
    return visible(value.substr(0, cut)) + "...";
}
