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
