// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/Delimited.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char Quote = '"';

// A delimiter that is itself a blank (TAB) is never skipped as one, or empty
// items next to it would be lost.
bool IsBlank(char c, char delimiter) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32 && c != delimiter;
}

bool NeedsQuotes(std::string_view item, char delimiter) {
    // Eight octets at a time: a word holds one of them when one of its octets
    // is below 33, or equal to the quote or the delimiter (zero after the xor).
    constexpr uint64_t Ones = 0x0101010101010101;
    constexpr uint64_t Highs = 0x8080808080808080;
    const auto holdsBelow = [](uint64_t word, uint64_t limit) {
        return (word - Ones * limit) & ~word & Highs;
    };
    const uint64_t quotes = Ones * static_cast<unsigned char>(Quote);
    const uint64_t delimiters = Ones * static_cast<unsigned char>(delimiter);
    const auto holdsOne = [&](uint64_t word) {
        return (holdsBelow(word, 33) | holdsBelow(word ^ quotes, 1) |
                holdsBelow(word ^ delimiters, 1)) != 0;
    };
    const char* const data = item.data();
    const size_t size = item.size();
    size_t pos = 0;
    for (; pos + sizeof(uint64_t) <= size; pos += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, data + pos, sizeof word);
        if (holdsOne(word)) return true;
    }
    if (pos == size) return false;
    // The last octets: the item's last word again where it has one, or the
    // octets filled up with a letter that needs no quotes.
    uint64_t word;
    if (size >= sizeof word) {
        std::memcpy(&word, data + size - sizeof word, sizeof word);
    } else {
        word = Ones * static_cast<unsigned char>(delimiter == 'A' ? 'B' : 'A');
        std::memcpy(&word, data, size);
    }
    return holdsOne(word);
}

// Copies the runs between quotes whole, doubling each quote.
void AppendQuoted(std::string& out, std::string_view item) {
    out += Quote;
    for (size_t quote; (quote = item.find(Quote)) != std::string_view::npos;) {
        out.append(item.data(), quote + 1);
        out += Quote;
        item.remove_prefix(quote + 1);
    }
    out += item;
    out += Quote;
}

// Reads the item that starts at the quote at text[pos]; leaves pos after its
// closing quote, or at the end when there is none.
std::string ReadQuoted(std::string_view text, size_t& pos) {
    std::string item;
    ++pos;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c != Quote) {
            item += c;
        } else if (pos < text.size() && text[pos] == Quote) {
            item += Quote;
            ++pos;
        } else {
            break;
        }
    }
    return item;
}

std::string ReadPlain(std::string_view text, size_t& pos, char delimiter) {
    const size_t start = pos;
    while (pos < text.size() && text[pos] != delimiter &&
           static_cast<unsigned char>(text[pos]) > 32)
        ++pos;
    return std::string(text.substr(start, pos - start));
}

void SkipBlanks(std::string_view text, size_t& pos, char delimiter) {
    while (pos < text.size() && IsBlank(text[pos], delimiter))
        ++pos;
}

} // namespace

void AppendDelimitedItem(std::string& out, std::string_view item, char delimiter) {
    if (NeedsQuotes(item, delimiter))
        AppendQuoted(out, item);
    else
        out += item;
}

void AppendDelimited(std::string& out, const std::vector<std::string>& items, char delimiter) {
    AppendDelimitedItems(
        out, items.size(), [&items](size_t i) -> const std::string& { return items[i]; },
        delimiter);
}

std::string JoinDelimited(const std::vector<std::string>& items, char delimiter) {
    std::string out;
    AppendDelimited(out, items, delimiter);
    return out;
}

std::vector<std::string> SplitDelimited(std::string_view text, char delimiter) {
    std::vector<std::string> items;
    size_t pos = 0;
    SkipBlanks(text, pos, delimiter);
    // A NUL outside quotes ends the text, as it ends a C string.
    const auto atEnd = [&text](size_t at) { return at >= text.size() || text[at] == '\0'; };
    while (!atEnd(pos)) {
        if (text[pos] == Quote)
            items.push_back(ReadQuoted(text, pos));
        else
            items.push_back(ReadPlain(text, pos, delimiter));
        SkipBlanks(text, pos, delimiter);
        if (pos < text.size() && text[pos] == delimiter) {
            if (atEnd(pos + 1)) items.emplace_back();
            ++pos;
            SkipBlanks(text, pos, delimiter);
        }
    }
    return items;
}
