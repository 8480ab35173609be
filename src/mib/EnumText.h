// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shared shape of every enumeration decoder: a constant list of numbers
// with their texts, and the plain number for anything the list lacks.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct TEnumText {
    int32_t Number;
    std::string_view Text;
};

// Lists are searched by halving, so they must ascend; each table checks this
// at compile time.
constexpr bool IsAscending(std::span<const TEnumText> texts) {
    return std::adjacent_find(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
               return a.Number >= b.Number;
           }) == texts.end();
}

// The listed text of number, a view of the constant list; empty when the list
// lacks it.
std::string_view ListedEnumText(std::span<const TEnumText> texts, int32_t number);

std::string EnumTextOrNumber(std::span<const TEnumText> texts, int32_t number);
