// The order the Walk uses to tell that an agent went forward.
#include "app/OidOrder.h"

#include <gtest/gtest.h>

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

} // namespace
