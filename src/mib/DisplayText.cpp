// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/DisplayText.h"

#include <cstdint>

namespace {

bool IsAllowedAscii(unsigned char c) {
    if (c == '\t' || c == '\r' || c == '\n') return true;
    return c >= 0x20 && c != 0x7F;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the sequence that starts at lead, and the least code point
// it may carry (a smaller one is an overlong form); 0 for no valid lead.
int SequenceLength(unsigned char lead, uint32_t& least) {
    if ((lead & 0xE0) == 0xC0) return least = 0x80, 2;
    if ((lead & 0xF0) == 0xE0) return least = 0x800, 3;
    if ((lead & 0xF8) == 0xF0) return least = 0x10000, 4;
    return 0;
}

} // namespace

bool IsReadableText(std::string_view octets) {
    const auto* at = reinterpret_cast<const unsigned char*>(octets.data());
    const auto* end = at + octets.size();
    while (at < end) {
        if (*at < 0x80) {
            if (!IsAllowedAscii(*at++)) return false;
            continue;
        }
        uint32_t least = 0;
        const int length = SequenceLength(*at, least);
        if (length == 0 || end - at < length) return false;
        uint32_t code = *at & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            if (!IsContinuation(at[i])) return false;
            code = (code << 6) | (at[i] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code >= 0x80 && code <= 0x9F) return false; // C1 controls
        at += length;
    }
    return true;
}
