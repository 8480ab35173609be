// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/ValueFormat.h"

#include "core/Exceptions.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace {

// Octets from their numbers, so that a case can hold zero octets.
std::string Octets(std::initializer_list<int> values) {
    std::string text;
    // Each number becomes one char with the same low eight bits, so 0xFF is kept even where char
    // is signed, and 0 does not end the string.
    for (int v : values)
        text.push_back(static_cast<char>(v));
    return text;
}

} // namespace

TEST(GetValueTypeName, NamesTheKnownTagsAndNumbersTheRest) {
    // Tags without a name come back as signed decimal text. 69 and 68 sit between named tags and
    // 131 just past the last one, so a range test in place of exact matches would fail; the two
    // INT32 limits check sign and width.
    const std::pair<int32_t, const char*> cases[] = {
        {2, "Integer"},
        {4, "String"},
        {6, "OID"},
        {64, "IpAddress"},
        {65, "Counter"},
        {66, "Gauge"},
        {67, "Timeticks"},
        {70, "Counter64"},
        {128, "noSuchObject"},
        {129, "noSuchInstance"},
        {130, "endOfMibView"},
        {69, "69"},
        {131, "131"},
        {0, "0"},
        {5, "5"},
        {68, "68"},
        {-1, "-1"},
        {3, "3"},
        {INT32_MIN, "-2147483648"},
        {INT32_MAX, "2147483647"},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(GetValueTypeName(type), name) << type;
}

TEST(FormatHexOctets, WritesUpperCasePairsJoinedByColons) {
    // Octets below 0x10 need their leading zero, and those from 0x80 up must not be sign-extended:
    // 0xFF is "FF", two digits.
    const std::pair<std::string, const char*> cases[] = {
        {"", ""},
        {Octets({0x07}), "07"},
        {Octets({0x00, 0x0C, 0x29, 0xAB}), "00:0C:29:AB"},
        {Octets({0xFF, 0x00, 0x7F}), "FF:00:7F"},
        {Octets({0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "02:1A:2B:3C:4D:5E"},
        {Octets({0xab, 0xcd, 0xef, 0x10}), "AB:CD:EF:10"},
    };
    for (const auto& [octets, text] : cases)
        EXPECT_EQ(FormatHexOctets(octets), text) << text;
    // 1000 octets give 2000 digits and 999 colons, with none at the end: 2999 characters.
    EXPECT_EQ(FormatHexOctets(std::string(1000, '\x5A')).size(), 2999u);
}

TEST(FormatDateAndTime, ShowsEightAndElevenOctetDates) {
    // The year is two octets, high one first: 0x07 0xE8 is 7 * 256 + 232 = 2024, padded to at
    // least four digits. The eighth octet is not shown, so 0x05 and 0x09 give the same text.
    // Fields are written as they come, without a range check: month 0x0D shows as 13, hour 0xFF as
    // 255.
    const std::pair<std::string, const char*> cases[] = {
        {Octets({0x07, 0xE8, 0x03, 0x0F, 0x0D, 0x2D, 0x1E, 0x05}), "2024-03-15 13:45.30"},
        {Octets({0x07, 0xE8, 0x03, 0x0F, 0x0D, 0x2D, 0x1E, 0x09}), "2024-03-15 13:45.30"},
        {Octets({0x00, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00}), "0005-01-02 03:04.05"},
        {Octets({0xFF, 0xFF, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00}), "65535-01-01 00:00.00"},
        {Octets({0x07, 0xE8, 0x0D, 0x00, 0xFF, 0x3C, 0x3D, 0x00}), "2024-13-00 255:60.61"},
        {Octets({0x07, 0xE8, 0x03, 0x0F, 0x0D, 0x2D, 0x1E, 0x05, '+', 0x01, 0x00}),
         "2024-03-15 13:45.30 +01:00"},
        {Octets({0x07, 0xE8, 0x03, 0x0F, 0x0D, 0x2D, 0x1E, 0x00, '-', 0x05, 0x1E}),
         "2024-03-15 13:45.30 -05:30"},
        {Octets({0x07, 0xE8, 0x03, 0x0F, 0x0D, 0x2D, 0x1E, 0x00, '+', 0x0E, 0x00}),
         "2024-03-15 13:45.30 +14:00"},
    };
    for (const auto& [octets, text] : cases)
        EXPECT_EQ(FormatDateAndTime(octets), text) << text;
}

// An offset needs its direction: with any other octet there (a NUL, a letter,
// a blank) the value is no date, and shows as its octets.
TEST(FormatDateAndTime, ElevenOctetsWithoutADirectionShowAsOctets) {
    const std::pair<int, const char*> cases[] = {
        {0x00, "00"}, {'x', "78"}, {' ', "20"}, {0xFF, "FF"}};
    for (const auto& [direction, hex] : cases) {
        // The date and the offset are valid in each case; only the ninth octet varies, so it alone
        // decides between a date and octets.
        const std::string octets =
            Octets({0x07, 0xE8, 0x03, 0x0F, 0x0D, 0x2D, 0x1E, 0x05, direction, 0x01, 0x00});
        EXPECT_EQ(FormatDateAndTime(octets),
                  std::string("07:E8:03:0F:0D:2D:1E:05:") + hex + ":01:00");
    }
}

TEST(FormatDateAndTime, RefusesEveryOtherLengthSilently) {
    // Includes the neighbours of both accepted lengths, 8 and 11, and the empty value.
    for (size_t length : {0u, 1u, 7u, 9u, 10u, 12u, 16u}) {
        try {
            FormatDateAndTime(std::string(length, '\x01'));
            // Reached only if the call returns. An exception of another type is not caught below
            // and fails the test through the framework.
            ADD_FAILURE() << "no failure for " << length << " octets";
        } catch (const EAbort& e) {
            // The text is the same for every refused length, although 11 octets are accepted too.
            EXPECT_STREQ(e.what(), "Not 8") << length;
        }
    }
}
