// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/DisplayText.h"

#include "core/Utf8.h"

namespace {

bool IsAllowedAscii(unsigned char c) {
    if (c == '\t' || c == '\r' || c == '\n') return true;
    return c >= 0x20 && c != 0x7F;
}

} // namespace

bool IsReadableText(std::string_view octets) {
    for (size_t pos = 0; pos < octets.size();) {
        const TUtf8Character character = DecodeUtf8(octets, pos);
        // A length of 0 means the octets at pos are not valid UTF-8. Leaving here also keeps the
        // loop moving, since pos advances by that length.
        if (character.Length == 0) return false;
        const char32_t code = character.Code;
        if (code < 0x80 ? !IsAllowedAscii(static_cast<unsigned char>(code))
                        : code <= 0x9F) // C1 controls
            return false;
        pos += character.Length;
    }
    // Empty input never enters the loop and so counts as readable.
    return true;
}
