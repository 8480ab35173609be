// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/TextInteger.h"

#include <string>
#include <utility>
#include <vector>

// Checks the conversions between text and integers: signed and unsigned reading, the raising
// variant, plain decimal output and grouped digits. The readers that do not raise answer 0 for
// text they cannot read, so their callers cannot tell it from a real zero; TextToIntegerOrRaise
// throws EConvertError instead.
TEST(TextToInteger, ReadsByTheSharedRule) {
    // Hexadecimal may fill all 32 bits, so $FFFFFFFF reads as -1, while decimal must fit the
    // signed range and 2147483648 gives 0.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0", 0},           {"42", 42},          {"-42", -42},     {"+7", 7},
        {"$A2", 162},       {"x1f", 31},         {"0XFF", 255},    {"-$10", -16},
        {"  12\t\r\n", 12}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},  {"abc", 0},          {"", 0},          {"12a", 0},
        {"2147483648", 0},  {"$100000000", 0},   {"- 1", 0},       {"0x", 0},
        {"1 2", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToInteger(c.text), c.value) << c.text;
}

TEST(TextToInteger, ControlCharactersAtTheEndsAreBlanks) {
    // The literal is split so that the 5 does not become part of the \x escape, and the length 4
    // keeps the NULs at both ends.
    EXPECT_EQ(TextToInteger(std::string("\0\x01" "5\0", 4)), 5);
}

TEST(TextToIntegerOrRaise, NamesTheTextInItsMessage) {
    EXPECT_EQ(TextToIntegerOrRaise("-5"), -5);
    try {
        TextToIntegerOrRaise("4294967295");
        FAIL() << "no failure";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'4294967295' is not a valid integer value");
    }
    EXPECT_THROW(TextToIntegerOrRaise(""), EConvertError);
}

TEST(TextToUnsigned32, WidensOnlyPlainDecimalsToTheUnsignedRange) {
    // Text that reads as signed keeps its bits, so -1 becomes 4294967295. Only decimals without a
    // minus reach beyond 2147483647, which is why -4294967295 gives 0.
    struct Case {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"2147483648", 2147483648u}, {"4294967295", 4294967295u}, {" +4294967295 ", 4294967295u},
        {"4294967296", 0},           {"-1", 4294967295u},         {"$FFFFFFFF", 4294967295u},
        {"-4294967295", 0},          {"abc", 0},                  {"", 0},
        {"7", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToUnsigned32(c.text), c.value) << c.text;
}

TEST(IntegerToText, IsPlainSignedDecimal) {
    EXPECT_EQ(IntegerToText(0), "0");
    EXPECT_EQ(IntegerToText(-2147483648LL), "-2147483648");
    EXPECT_EQ(IntegerToText(4294967295LL), "4294967295");
}

TEST(EListError, NamesTheIndex) {
    EXPECT_STREQ(EListError::IndexOutOfBounds(0).what(), "List index out of bounds (0)");
}

TEST(FormatThousands, GroupsEveryThreeDigits) {
    // Groups count from the right, so the first may be short: the 20 digits of the largest value
    // start with a group of two, 18.
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatThousands(value, ","), text);
    EXPECT_EQ(FormatThousands(1234567, ""), "1234567");
}
