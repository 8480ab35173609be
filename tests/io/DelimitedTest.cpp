// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/Delimited.h"

#include <gtest/gtest.h>
#include <random>

using TItems = std::vector<std::string>;
using namespace std::string_literals;

TEST(JoinDelimited, QuotesWhatASplitWouldOtherwiseBreak) {
    struct Case {
        TItems items;
        char delimiter;
        std::string text;
    } cases[] = {
        {{}, ',', ""},
        {{""}, ',', "\"\""},
        {{"", ""}, ',', ","},
        {{"a", ""}, ',', "a,"},
        {{"", "a"}, ',', ",a"},
        {{"a", "", "b"}, ',', "a,,b"},
        {{"x,y"}, ',', "\"x,y\""},
        {{"x,y"}, '\t', "x,y"},
        {{"a\tb", "c"}, '\t', "\"a\tb\"\tc"},
        {{"Hardware: x86"}, '\t', "\"Hardware: x86\""},
        {{"say \"hi\""}, ',', "\"say \"\"hi\"\"\""},
        {{"\"", "a"}, ',', "\"\"\"\",a"},
        {{"\x01", "\x1f", "\x7f"}, ',', "\"\x01\",\"\x1f\",\x7f"},
        {{"caf\xc3\xa9", "\xff"}, ',', "caf\xc3\xa9,\xff"},
        // A NUL is quoted too, so that the item survives a split whole.
        {{"a\0b"s}, ',', "\"a\0b\""s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinDelimited(c.items, c.delimiter), c.text) << testing::PrintToString(c.items);
}

// Long items are scanned several octets at a time: an octet that needs
// quotes must be found wherever it sits, and no other octet may pass for one.
TEST(JoinDelimited, FindsWhatNeedsQuotesAnywhereInALongItem) {
    std::string clean;
    for (int code = 33; code < 256; ++code)
        if (code != '"' && code != ',') clean += static_cast<char>(code);
    EXPECT_EQ(JoinDelimited({clean}, ','), clean);
    // Items of every length up to a few words, the octet at every place.
    const std::string base = "!#\x7f\x80\xa0\xa1\xff-+abcdefghijklm";
    for (const char special : {'\0', '\x01', '\t', ' ', '"', ','}) {
        for (size_t length = 1; length <= base.size(); ++length) {
            EXPECT_EQ(JoinDelimited({base.substr(0, length), "z"}, ','),
                      base.substr(0, length) + ",z");
            for (size_t at = 0; at < length; ++at) {
                std::string item = base.substr(0, length);
                item[at] = special;
                std::string quoted = item;
                if (special == '"') quoted.insert(at, 1, '"');
                EXPECT_EQ(JoinDelimited({item, "z"}, ','), '"' + quoted + "\",z")
                    << "octet " << int(special) << " at " << at << " of " << length;
            }
        }
    }
    // Any octet may be the delimiter, the letters too.
    EXPECT_EQ(JoinDelimited({"xy", "B"}, 'A'), "xyAB");
    EXPECT_EQ(JoinDelimited({"xA", "B"}, 'A'), "\"xA\"AB");
    EXPECT_EQ(JoinDelimited({"xA", "B"}, 'B'), "xAB\"B\"");
    // The appending form adds to what is there.
    std::string out = "x;";
    AppendDelimited(out, {"a b", "c"}, ';');
    EXPECT_EQ(out, "x;\"a b\";c");
}

TEST(SplitDelimited, ReadsJoinedAndHandEditedTexts) {
    struct Case {
        std::string text;
        char delimiter;
        TItems items;
    } cases[] = {
        {"", ',', {}},
        {" \t\r\n ", ',', {}},
        {"\"\"", ',', {""}},
        {",", ',', {"", ""}},
        {"a,", ',', {"a", ""}},
        {",,", ',', {"", "", ""}},
        {"a,,b", ',', {"a", "", "b"}},
        {"\"x,y\"", ',', {"x,y"}},
        {"\"a\"\"b\"", ',', {"a\"b"}},
        {" a , b ", ',', {"a", "b"}},
        {"a b", ',', {"a", "b"}}, // a space ends an unquoted item
        {"a, ", ',', {"a"}},      // the delimiter is not the last character
        {"\"ab\"cd,e", ',', {"ab", "cd", "e"}},
        {"a\"b,c", ',', {"a\"b", "c"}}, // a quote inside a plain item is kept
        {"x,y\tz", '\t', {"x,y", "z"}},
        // A TAB delimiter is not skipped as a blank.
        {"a\t\tb", '\t', {"a", "", "b"}},
        {"\t\"x\"\t", '\t', {"", "x", ""}},
        {"caf\xc3\xa9,\xff", ',', {"caf\xc3\xa9", "\xff"}},
        // No closing quote: the item takes the rest of the text.
        {"\"abc", ',', {"abc"}},
        {"a,\"b\"\"c, d", ',', {"a", "b\"c, d"}},
        // A bare NUL ends the text; one inside quotes belongs to its item.
        {"a\0b,c"s, ',', {"a"}},
        {"a,\0b"s, ',', {"a", ""}},
        {"\"a\0b\",c"s, ',', {"a\0b"s, "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitDelimited(c.text, c.delimiter), c.items) << testing::PrintToString(c.text);
}

TEST(SplitDelimited, GivesBackEveryListThatJoinDelimitedMade) {
    // Octets that each touch a rule: blanks, controls, NUL, the quote, both
    // delimiters, DEL, UTF-8 lead and trail bytes and a byte that is no UTF-8.
    static const std::string alphabet =
        " ,\"\t\r\n\x01\x1f\x7f;a Z9\xc3\xa9\xe2\x82\xac\xff"s + '\0';
    std::mt19937 random(20261222);
    const auto below = [&random](size_t n) {
        return std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 20000; ++round) {
        TItems items(below(6));
        for (std::string& item : items) {
            item.resize(below(7));
            for (char& c : item)
                c = alphabet[below(alphabet.size())];
        }
        for (char delimiter : {',', '\t'}) {
            const std::string text = JoinDelimited(items, delimiter);
            ASSERT_EQ(SplitDelimited(text, delimiter), items)
                << testing::PrintToString(items) << " as " << testing::PrintToString(text);
        }
    }
}
