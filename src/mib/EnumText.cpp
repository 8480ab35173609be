// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/EnumText.h"

#include "core/TextInteger.h"

std::string_view ListedEnumText(std::span<const TEnumText> texts, int32_t number) {
    // The search stops at the first number not below the one asked for, so a gap lands on its
    // neighbour: in a list of 1, 2, 5, asking for 3 stops at 5, and the equality test turns that
    // into an empty view.
    auto it = std::lower_bound(texts.begin(), texts.end(), number,
                               [](const TEnumText& t, int32_t n) { return t.Number < n; });
    return it != texts.end() && it->Number == number ? it->Text : std::string_view();
}

std::string EnumTextOrNumber(std::span<const TEnumText> texts, int32_t number) {
    const std::string_view listed = ListedEnumText(texts, number);
    return listed.empty() ? IntegerToText(number) : std::string(listed);
}
