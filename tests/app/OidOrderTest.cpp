// SPDX-License-Identifier: GPL-3.0-or-later
// The order the Walk uses to tell that an agent went forward.
#include "app/OidOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

struct OrderCase {
    const char* a;
    const char* b;
    int order; // sign of CompareOIDs(a, b)
};

class OidOrderTest : public ::testing::TestWithParam<OrderCase> {};

int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST_P(OidOrderTest, ComparesArcByArcAsNumbers) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(Sign(CompareOIDs(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(CompareOIDs(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OidOrderTest,
    ::testing::Values(OrderCase{"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.1.0", 0},
                      // A text comparison would put 10 before 9 and 2 after 10.
                      OrderCase{"1.3.6.1.2.1.2.2.1.2.9", "1.3.6.1.2.1.2.2.1.2.10", -1},
                      OrderCase{"1.3.6.1.2.1.2.2.1.2.10", "1.3.6.1.2.1.2.2.1.3.1", -1},
                      // An identifier comes before those it begins.
                      OrderCase{"1.3.6.1.2.1.1", "1.3.6.1.2.1.1.1.0", -1}, OrderCase{"", "1", -1},
                      // Arcs beyond 64 bits and leading zeros still compare by value.
                      OrderCase{"1.99999999999999999999", "1.100000000000000000000", -1},
                      OrderCase{"1.007", "1.7", 0}, OrderCase{"1.0", "1.00", 0},
                      // A trailing dot leaves an empty last arc, before any number.
                      OrderCase{"1.3.", "1.3.0", -1},
                      // Texts that part inside an arc still compare that whole arc.
                      OrderCase{"1.2.1.5", "1.2.15", -1}, OrderCase{"1.3.6.1", "1.3.61", -1},
                      OrderCase{"1.2.4", "1.02.5", -1}, OrderCase{"9.1", "10", -1}));

// The Value column's order: numbers by value, whatever their width or sign,
// before dotted numbers and texts; every text in one strict order, so that a
// sort gives the same list from any starting order.
TEST(ValueOrder, NumbersByValueThenDottedNumbersThenTexts) {
    const std::vector<std::string> ordered = {
        "-9223372036854775808", "-10", "-9", "0", "7", "9", "10", "4294967295",
        "18446744073709551615", "99999999999999999999999",
        "1.3.6.1.2.1", "9.1", "10.0.0.2", "10.0.0.10", "127.0.0.1", // dotted numbers
        "", "-", "00:0C:29:AB", "1.3.", "10 days", "9a", "ethernet-csmacd(6)", "other(1)"};
    for (size_t i = 0; i < ordered.size(); ++i)
        for (size_t j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(Sign(CompareValueTexts(ordered[i], ordered[j])), (i > j) - (i < j))
                << ordered[i] << " vs " << ordered[j];
    EXPECT_EQ(CompareValueTexts("007", "7"), 0);
    EXPECT_EQ(CompareValueTexts("-0", "0"), 0);

    std::vector<std::string> shuffled = ordered;
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::stable_sort(shuffled.begin(), shuffled.end(), [](const auto& a, const auto& b) {
            return CompareValueTexts(a, b) < 0;
        });
        EXPECT_EQ(shuffled, ordered);
    }
}

} // namespace
