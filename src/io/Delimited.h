// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The delimited-list codec shared by Export, Copy and the settings file.
//
// Texts are octet strings; the delimiter is one octet and the quote is always
// the double quote. Texts here are UTF-8 (or another ASCII-compatible
// encoding): every byte of a multi-byte character is >= 0x80, so no part of
// one is ever taken for the delimiter or the quote.
//
// JoinDelimited quotes an item that holds the quote, the delimiter or any
// octet 0..32 (the blanks and control characters; NUL included so that an
// item holding it survives a split), doubling its quotes. A list of exactly
// one empty item gives "" so that it differs from the empty list.
//
// SplitDelimited reads what JoinDelimited writes and is lenient with what a
// hand-edited file holds: blanks (octets 1..32) around items are skipped, a
// space ends an unquoted item, a trailing delimiter adds one empty item, a
// quoted item without its closing quote takes the rest of the text, and a
// NUL outside quotes ends the text. A delimiter that is itself a blank (TAB)
// is never skipped as one, so empty items survive with it too.

#include <string>
#include <string_view>
#include <vector>

std::string JoinDelimited(const std::vector<std::string>& items, char delimiter);

// JoinDelimited appended to out, for writers that build one large text.
void AppendDelimited(std::string& out, const std::vector<std::string>& items, char delimiter);

// One item as JoinDelimited writes it, quoted where it must be.
void AppendDelimitedItem(std::string& out, std::string_view item, char delimiter);

// JoinDelimited of count items read through itemAt(i), appended to out.
template <typename ItemAt>
void AppendDelimitedItems(std::string& out, size_t count, const ItemAt& itemAt, char delimiter) {
    if (count == 1 && std::string_view(itemAt(0)).empty()) {
        out += "\"\"";
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) out += delimiter;
        AppendDelimitedItem(out, itemAt(i), delimiter);
    }
}

std::vector<std::string> SplitDelimited(std::string_view text, char delimiter);
