// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two number rules that every part of the program shares.
//
// Text to integer: blanks and control characters (octets 0..32) at both ends
// are ignored; then an optional sign, then decimal digits, or hexadecimal
// digits after a "$", "x" or "0x" prefix. Anything else, or a number that does
// not fit in 32 bits, is not a number.
//
// Integer to text: signed decimal, "-" before negatives, no grouping.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// True and the value when the text is a number by the rule above.
bool TryTextToInteger(std::string_view text, int32_t& value);

// The rule's reading, 0 for a text that is not a number.
int32_t TextToInteger(std::string_view text);

// The rule's reading; a text that is not a number raises EConvertError
// "'%s' is not a valid integer value" with the text in place of %s.
int32_t TextToIntegerOrRaise(std::string_view text);

// The rule's reading for numbers that are unsigned by nature (OID arcs): a
// plain decimal from 2147483648 to 4294967295 reads as itself; every other
// text reads as TextToInteger gives it, as the same 32 bits.
uint32_t TextToUnsigned32(std::string_view text);

std::string IntegerToText(int64_t value);

// A whole number with its thousands grouped: 4211 and "," give "4,211".
std::string FormatThousands(uint64_t value, std::string_view separator);

inline bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The same decimal text, signed or unsigned, written at out; returns the
// position after it. Give it IntegerTextBound characters of room. Inline: the
// codec writes every OID arc with them.
constexpr size_t IntegerTextBound = 20;
inline char* WriteUnsignedText(char* out, uint64_t value) {
    char reversed[IntegerTextBound];
    size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}
inline char* WriteIntegerText(char* out, int64_t value) {
    if (value < 0) *out++ = '-';
    // Unsigned arithmetic: the lowest value has no positive counterpart.
    const uint64_t magnitude = static_cast<uint64_t>(value);
    return WriteUnsignedText(out, value < 0 ? 0 - magnitude : magnitude);
}
