// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ResultRow.h"

#include "core/Exceptions.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Rows of every shape the list must hold: the five texts of a result, a row
// cut short by a failed value, a caption alone, more texts than a result has
// (exports accept them), empty texts and every octet value.
const std::vector<TResultRow> Shapes = {
    {"RFC1213-MIB", {"sysDescr.0", "1.3.6.1.2.1.1.1.0", "String", "Linux host"}},
    {"RFC1213-MIB", {"ifType.1", "1.3.6.1.2.1.2.2.1.3.1", "Gauge"}},
    {"", {}},
    {"A", {"1", "2", "3", "4", "5", "6", "7"}},
    {"", {"", "", "", ""}},
    {std::string("\0\xFF\x01", 3), {std::string(200, '\0'), "x"}},
};

// Adds the rows one at a time with push_back, so a list built here has grown in the same way as
// one filled row by row.
TResultRows ListOf(const std::vector<TResultRow>& rows) {
    TResultRows list;
    for (const TResultRow& row : rows)
        list.push_back(row);
    return list;
}

void ExpectHolds(const TResultRows& list, const std::vector<TResultRow>& rows) {
    // The sizes must match before the loop, which indexes the list by the positions of rows. A
    // failure here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(list.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(list[i].ToRow(), rows[i]) << "row " << i;
        // The caption counts as a text, so a row with four sub-items has 5 texts, and Text(5), the
        // first index past them, must give an empty text.
        EXPECT_EQ(list[i].TextCount(), 1 + rows[i].SubItems.size());
        EXPECT_EQ(list[i].Text(list[i].TextCount()), "") << "past the last text";
    }
}

} // namespace

TEST(ResultRows, HoldsEveryShapeOfRowExactly) {
    const TResultRows list = ListOf(Shapes);
    ExpectHolds(list, Shapes);
    EXPECT_TRUE(list[3] == Shapes[3]);
    EXPECT_FALSE(list[1] == Shapes[0]);
    std::vector<TResultRow> iterated;
    for (TResultRowView row : list)
        iterated.push_back(row.ToRow());
    EXPECT_EQ(iterated, Shapes);
}

TEST(ResultRows, TextsStayWhereTheyAreWhileTheListGrows) {
    // Enough rows to fill many blocks, and texts larger than any block.
    std::vector<TResultRow> rows;
    for (int i = 0; i < 60000; ++i)
        rows.push_back({"M" + std::to_string(i),
                        {"name." + std::to_string(i), "1.3.6", "Integer", std::to_string(i * 7)}});
    // This goes in before the list is built, so the 3 MiB text arrives as row 1000 and the
    // ordinary rows after it show whether adding goes on correctly behind an oversized text.
    rows.insert(rows.begin() + 1000, TResultRow{"big", {std::string(3 << 20, 'b')}});
    rows.push_back({"bigger", {std::string(5 << 20, 'c'), "end"}});
    TResultRows list;
    list.push_back(rows[0]);
    // Taken while the list holds a single row, so a later move of that row's text would change the
    // address compared below.
    const char* first = list[0].Caption().data();
    for (size_t i = 1; i < rows.size(); ++i)
        list.push_back(rows[i]);
    EXPECT_EQ(list[0].Caption().data(), first);
    ExpectHolds(list, rows);
}

TEST(ResultRows, AppendMovesRowsWithoutMovingTheirTexts) {
    TResultRows list = ListOf({Shapes[0], Shapes[3]});
    TResultRows more = ListOf(Shapes);
    // The address must be read before the move empties the source. Two rows are already in the
    // target, so row 3 here becomes row 2 + 3 = 5 there.
    const char* moved = more[3].Text(7).data();
    list.Append(std::move(more));
    EXPECT_TRUE(more.empty());
    std::vector<TResultRow> expected = {Shapes[0], Shapes[3]};
    expected.insert(expected.end(), Shapes.begin(), Shapes.end());
    ExpectHolds(list, expected);
    EXPECT_EQ(list[5].Text(7).data(), moved);

    TResultRows empty;
    empty.Append(ListOf(Shapes));
    ExpectHolds(empty, Shapes);
    // Appending an empty list must leave the rows already held as they are.
    empty.Append(TResultRows());
    EXPECT_EQ(empty.size(), Shapes.size());
}

TEST(ResultRows, CopiesCompareAndIndexChecks) {
    const TResultRows list = ListOf(Shapes);
    TResultRows copy = list;
    EXPECT_TRUE(copy == list);
    // Equal content at different addresses: the copy has texts of its own and does not share those
    // of the source.
    EXPECT_NE(copy[0].Caption().data(), list[0].Caption().data());
    copy.push_back({"extra", {}});
    EXPECT_FALSE(copy == list);
    // Both lists hold one row, so only the content can make them differ.
    EXPECT_FALSE(ListOf({Shapes[0]}) == ListOf({Shapes[1]}));
    EXPECT_TRUE(TResultRows{} == TResultRows{});

    // The index equal to the size is the first invalid one. Shapes has six rows, 0 to 5, hence the
    // 6 in the message.
    try {
        (void)list.at(Shapes.size());
        ADD_FAILURE() << "no failure";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (6)");
    }

    // A cleared list must take new rows again, with nothing left of the old ones.
    copy.clear();
    EXPECT_TRUE(copy.empty());
    copy.push_back(Shapes[0]);
    ExpectHolds(copy, {Shapes[0]});
}
