// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Utf8.h"

namespace {

// The length of the sequence that starts at lead, and the least code point it
// may carry (a smaller one is an overlong form); 0 for no valid lead.
size_t SequenceLength(unsigned char lead, char32_t& least) {
    if ((lead & 0xE0) == 0xC0) return least = 0x80, 2;
    if ((lead & 0xF0) == 0xE0) return least = 0x800, 3;
    if ((lead & 0xF8) == 0xF0) return least = 0x10000, 4;
    return 0;
}

} // namespace

TUtf8Character DecodeUtf8(std::string_view text, size_t pos) {
    const auto octet = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = octet(0);
    if (lead < 0x80) return {lead, 1};
    char32_t least = 0;
    const size_t length = SequenceLength(lead, least);
    if (length == 0 || text.size() - pos < length) return {};
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((octet(i) & 0xC0) != 0x80) return {};
        code = (code << 6) | (octet(i) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}
