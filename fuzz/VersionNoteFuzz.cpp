// SPDX-License-Identifier: GPL-3.0-or-later
// The version note reader on any bytes as an executable: a version text of
// four numbers, or empty text, and never a read outside the bytes.

#include "about/FileVersion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Four decimal numbers of 0 to 65535, joined by dots.
bool IsVersionText(const std::string& text) {
    int numbers = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t dot = text.find('.', pos);
        const std::string number =
            text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        if (number.empty() || number.size() > 5 ||
            number.find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(number) > 65535 || (number.size() > 1 && number[0] == '0'))
            return false;
        ++numbers;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return numbers == 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text =
        VersionNoteText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!text.empty() && !IsVersionText(text)) std::abort();
    return 0;
}
