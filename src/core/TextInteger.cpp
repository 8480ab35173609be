// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextInteger.h"

#include "core/Exceptions.h"

#include <optional>

namespace {

// Turns text into 32-bit integers and integers back into text. Every text reading goes through
// ReadNumberText, which trims, takes sign and prefix, and gathers a magnitude of at most 32 bits.
// TryTextToInteger then applies the signed range, and the other readers differ in what they do
// with a text it refuses or a decimal too large for it.
bool IsBlank(unsigned char c) {
    return c <= 32;
}

int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct TNumberText {
    bool Negative = false;
    bool Hex = false;
    uint64_t Magnitude = 0; // at most 2^32 - 1
};

// The sign, the base and the magnitude of a number text, before any range
// but that of 32 bits is applied; nullopt when the text is not a number.
std::optional<TNumberText> ReadNumberText(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(static_cast<unsigned char>(text[begin])))
        ++begin;
    // Stopping at begin keeps an all-blank text from running past its start; it leaves an empty
    // view, refused below.
    while (end > begin && IsBlank(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string_view s = text.substr(begin, end - begin);

    TNumberText number;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        number.Negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // The sign is already gone, so "-$10" reads as -16, while "$-10" fails on the "-".
    if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
        number.Hex = true;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        number.Hex = true;
        s.remove_prefix(2);
    }
    // Also refuses a lone sign or a bare prefix, such as "-" or "0x".
    if (s.empty()) return std::nullopt;
    const uint64_t base = number.Hex ? 16 : 10;
    for (char c : s) {
        const int digit = number.Hex               ? HexDigit(static_cast<unsigned char>(c))
                          : (c >= '0' && c <= '9') ? c - '0'
                                                   : -1;
        if (digit < 0) return std::nullopt;
        number.Magnitude = number.Magnitude * base + static_cast<uint64_t>(digit);
        // Checked after each digit, so the next multiplication starts below 2^32 and cannot
        // overflow 64 bits, however long the text.
        if (number.Magnitude > 0xFFFFFFFFull) return std::nullopt;
    }
    return number;
}

} // namespace

bool TryTextToInteger(std::string_view text, int32_t& value) {
    const std::optional<TNumberText> number = ReadNumberText(text);
    if (!number) return false;
    if (number->Hex) {
        // Hexadecimal spells out the 32 bits, so $FFFFFFFF is -1.
        uint32_t bits = static_cast<uint32_t>(number->Magnitude);
        // Negation wraps modulo 2^32: "-$1" gives -1 and "-$FFFFFFFF" gives 1.
        if (number->Negative) bits = 0u - bits;
        value = static_cast<int32_t>(bits);
        return true;
    }
    const uint64_t limit = number->Negative ? 2147483648ull : 2147483647ull;
    if (number->Magnitude > limit) return false;
    // Negated in 64 bits, because 2147483648 has no positive int32_t form.
    value = number->Negative ? static_cast<int32_t>(0 - static_cast<int64_t>(number->Magnitude))
                             : static_cast<int32_t>(number->Magnitude);
    return true;
}

int32_t TextToInteger(std::string_view text) {
    int32_t value = 0;
    return TryTextToInteger(text, value) ? value : 0;
}

int32_t TextToIntegerOrRaise(std::string_view text) {
    int32_t value = 0;
    if (!TryTextToInteger(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

uint32_t TextToUnsigned32(std::string_view text) {
    const std::optional<TNumberText> number = ReadNumberText(text);
    // Signed reading would turn "4294967295" into 0; "-1" still goes that way and becomes
    // 4294967295.
    if (number && !number->Hex && !number->Negative)
        return static_cast<uint32_t>(number->Magnitude);
    return static_cast<uint32_t>(TextToInteger(text));
}

std::string IntegerToText(int64_t value) {
    char digits[IntegerTextBound];
    // No terminator is written; the returned end pointer bounds the string.
    return std::string(digits, WriteIntegerText(digits, value));
}

std::string FormatThousands(uint64_t value, std::string_view separator) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: in "4211" three remain at i = 1, so the separator goes
        // there.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits[i];
    }
    return text;
}
