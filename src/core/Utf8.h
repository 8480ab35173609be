// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one UTF-8 decoder: what the readable-text test and the XML writer both
// need to know of a sequence.

#include <cstddef>
#include <string_view>

struct TUtf8Character {
    char32_t Code = 0;
    size_t Length = 0; // 0 when no well-formed character starts there
};

// The character that starts at text[pos] (pos < text.size()): one octet for
// ASCII; otherwise a sequence of two to four octets that is neither overlong,
// nor a surrogate, nor past U+10FFFF.
TUtf8Character DecodeUtf8(std::string_view text, size_t pos);
