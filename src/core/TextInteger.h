#pragma once
// The two number rules that every part of the program shares.
//
// Text to integer: blanks and control characters (octets 0..32) at both ends
// are ignored; then an optional sign, then decimal digits, or hexadecimal
// digits after a "$", "x" or "0x" prefix. Anything else, or a number that does
// not fit in 32 bits, is not a number.
//
// Integer to text: signed decimal, "-" before negatives, no grouping.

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

std::string IntegerToText(int64_t value);
