// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BidiControls.h"

#include <cstring>

namespace {

// All nine are three octets: E2 80 AA..AE and E2 81 A6..A9.
size_t BidiControlAt(std::string_view text, size_t pos) {
    // A sequence cut off by the end of the text counts as no control. The casts matter where char
    // is signed, as 0xE2 would be negative there.
    if (pos + 2 >= text.size() || static_cast<unsigned char>(text[pos]) != 0xE2) return 0;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    const auto third = static_cast<unsigned char>(text[pos + 2]);
    if (second == 0x80 && third >= 0xAA && third <= 0xAE) return 3;
    if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return 3;
    return 0;
}

} // namespace

bool HasBidiControls(std::string_view text) {
    // Only an E2 can begin a control, so the search jumps from one to the next.
    for (size_t pos = text.find('\xE2'); pos != std::string_view::npos;
         pos = text.find('\xE2', pos + 1))
        if (BidiControlAt(text, pos) != 0) return true;
    return false;
}

std::string WithoutBidiControls(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t next = text.find('\xE2', pos);
        if (next == std::string_view::npos) break;
        clean.append(text, pos, next - pos);
        const size_t control = BidiControlAt(text, next);
        // An E2 that begins no control is kept and passed alone; a control is skipped whole. For
        // "a", E2 80 AE, "b", next is 1, pos becomes 4, and the result is "ab".
        if (control == 0) clean += text[next];
        pos = next + (control == 0 ? 1 : control);
    }
    if (pos < text.size()) clean.append(text, pos);
    return clean;
}
