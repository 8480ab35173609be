// SPDX-License-Identifier: GPL-3.0-or-later
// Big lists and big values in the results pane and the message boxes: the
// find bar searching in slices, rows merged into a sorted list, cells cut for
// the screen while copy keeps the whole value, boxes that fit the screen.

#include "app/FailureText.h"
#include "app/FindBar.h"
#include "app/ResultListModel.h"
#include "app/ResultsPane.h"
#include "app/RowFinder.h"
#include "core/TextInteger.h"
#include "platform/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// Turns plain string lists into the row type the pane and the model take. Each inner list becomes
// one row, its strings the cells from left to right.
TResultRows RowsOf(const std::vector<TTexts>& rows) {
    TResultRows list;
    std::vector<TResultRows::TTextParts> parts;
    for (const TTexts& row : rows) {
        // The buffer is shared by the rows, so without this clear a row would also carry the cells
        // of those before it.
        parts.clear();
        for (const std::string& text : row)
            parts.push_back({text});
        list.AddRow(parts.data(), parts.size());
    }
    return list;
}

// Fills the five columns MIB, Name, OID, Type and Value in that order. The number goes into both
// the name and the OID, so Row(3, "b") is ifDescr.3 with an OID ending in .3 and "b" in column 4.
TTexts Row(int i, const std::string& value) {
    return {"IF-MIB", "ifDescr." + std::to_string(i), "1.3.6.1.2.1.2.2.1.2." + std::to_string(i),
            "String", value};
}

class BigListsTest : public ::testing::Test {
protected:
    BigListsTest() : FPane(&FStop, nullptr) {
        FStop.setEnabled(false);
        FPane.resize(600, 400);
        FPane.show();
    }
    QTreeView* List() { return static_cast<QTreeView*>(FPane.List()); }
    TFindBar* Bar() { return FPane.findChild<TFindBar*>(); }
    // Gives -1 when no row is current, as after setCurrentIndex({}).
    int Current() { return List()->currentIndex().row(); }

    // Declared before the pane, which is given its address: members are built in this order and
    // destroyed in reverse, so the action outlives the pane.
    QAction FStop;
    TResultsPane FPane;
};

// Case is ignored, and cells other than the value are searched too. The start row itself counts,
// and 4, one past the last row, goes round to the top and finds row 1. "loIF" would join the end
// of row 0 to the start of row 1, and a match may not span cells.
TEST_F(BigListsTest, FindSearchesTheOctetsAndRoundTheList) {
    FPane.AppendRows(RowsOf({Row(1, "lo"), Row(2, "eth0 Ethernet"), Row(3, "caf\xC3\xA9 wlan"),
                             Row(4, "ETHERNET two")}));
    struct TCase {
        const char* Text;
        int From;
        int Found; // -1: "Not found"
    } cases[] = {
        {"ethernet", 0, 1},  {"ethernet", 2, 3},    {"ETHERNET", 4, 1}, {"ifdescr.3", 0, 2},
        {"caf\xC3\xA9", 0, 2}, {"loIF", 0, -1}, {"token ring", 0, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Without this, the row found by the previous case could pass for this case's result.
        List()->setCurrentIndex({});
        Bar()->FindFrom(c.From, QString::fromUtf8(c.Text));
        // Four rows fit in the first slice, so the search has ended when FindFrom returns and no
        // event loop is needed.
        ASSERT_FALSE(Bar()->Finder().Running());
        if (c.Found >= 0) {
            EXPECT_EQ(Current(), c.Found);
        }
        EXPECT_EQ(Bar()->findChild<QLabel*>("FindNotFound")->text(),
                  c.Found < 0 ? "Not found" : "");
    }
}

TEST_F(BigListsTest, FindOverALongListHandsBackTheWindowAndTheNextKeyCancels) {
    std::vector<TTexts> rows;
    for (int i = 0; i < 400000; ++i)
        rows.push_back(Row(i, "plain value"));
    rows.push_back(Row(400000, "needle"));
    FPane.AppendRows(RowsOf(rows));
    // The spies are in place before the first search, so a signal from either search is counted.
    QSignalSpy found(&Bar()->Finder(), &TRowFinder::Found);
    QSignalSpy notFound(&Bar()->Finder(), &TRowFinder::NotFound);

    // Nothing matches, so this search would have to pass all 400,001 rows before it could report.
    Bar()->FindFrom(0, "no such text");
    EXPECT_TRUE(Bar()->Finder().Running()); // only a slice ran
    Bar()->FindFrom(0, "NEEDLE");
    EXPECT_TRUE(Bar()->Finder().Running());
    // The wait runs the event loop, which the remaining slices need to go on. The needle is in the
    // very last row, index 400000.
    ASSERT_TRUE(found.wait(20000));
    EXPECT_EQ(found.first().first().toInt(), 400000);
    EXPECT_EQ(Current(), 400000);
    // Gives a leftover of the cancelled search time to report. Checked at once, a count of zero
    // could just be early.
    QTest::qWait(50);
    EXPECT_EQ(notFound.size(), 0); // the first search never ended
    EXPECT_EQ(found.size(), 1);
}

// Rows listed in batches while a sort is shown stand where a sort of the
// whole list puts them, ties in listed order (reversed when descending), and
// the current row stays on its row.
TEST_F(BigListsTest, RowsArrivingInASortedListAreMergedIntoPlace) {
    const std::vector<std::vector<TTexts>> batches = {
        {Row(5, "b"), Row(1, "10"), Row(12, "a")},
        {Row(3, "b"), Row(2, "9"), Row(40, "a"), Row(7, "b")},
        {Row(0, "a")},
        {Row(9, "10"), Row(8, "b"), Row(11, "2")},
    };
    // The MIB is the same in all rows, so column 0 tests the tie order alone. The OIDs in column 2
    // all differ. Column 4 mixes numbers and texts, with equal values in different batches: after
    // two batches its ascending order is 9, 10, a, a, b, b, b, which is listed rows 4, 1, 2, 5, 0,
    // 3, 6.
    for (const int column : {0, 2, 4})
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(testing::Message() << "column " << column << " order " << order);
            TResultListModel merged({"MIB", "Name", "OID", "Type", "Value"});
            TResultListModel whole({"MIB", "Name", "OID", "Type", "Value"});
            merged.AppendRows(RowsOf(batches[0]));
            merged.sort(column, order);
            // A persistent index follows its row when the model moves it, so row() may change with
            // each batch while the listed number must not.
            const QPersistentModelIndex kept = merged.index(1, 0);
            const size_t keptListed = merged.ListedRow(kept.row());
            std::vector<TTexts> sofar = batches[0];
            for (size_t b = 1; b < batches.size(); ++b) {
                // This model is sorted once, before the loop; from then on AppendRows alone has to
                // keep the order.
                merged.AppendRows(RowsOf(batches[b]));
                sofar.insert(sofar.end(), batches[b].begin(), batches[b].end());
                // The reference list is built anew from all the rows so far and sorted in one go.
                whole.Clear();
                whole.AppendRows(RowsOf(sofar));
                whole.sort(column, order);
                for (int i = 0; i < whole.rowCount(); ++i)
                    ASSERT_EQ(merged.ListedRow(i), whole.ListedRow(i)) << "batch " << b;
                EXPECT_EQ(merged.ListedRow(kept.row()), keptListed);
            }
        }
}

TEST_F(BigListsTest, ACellShowsTheHeadOfABigValueAndCopyTakesTheWhole) {
    const std::string big(65000, 'x');
    // Two-octet characters across the cut are not split.
    std::string accents;
    // With the "x" put before them these are 6,001 octets, past the 4,096 a cell shows.
    for (int i = 0; i < 3000; ++i)
        accents += "\xC3\xA9";
    // The literal is in two pieces because "def" are hex digits and would be read as part of the
    // \xAE escape.
    const std::string reversed = "abc\xE2\x80\xAE" "def";
    FPane.AppendRows(RowsOf({Row(1, big), Row(2, "x" + accents), Row(3, reversed)}));
    const TResultListModel& model = FPane.Model();
    const QString ellipsis(QChar(0x2026));

    const QString shown = model.index(0, 4).data().toString();
    EXPECT_EQ(shown, QString(4096, 'x') + ellipsis);
    const QString tip = model.index(0, 4).data(Qt::ToolTipRole).toString();
    // chopped(1) takes off the tip's own ellipsis, leaving text that must be the beginning of what
    // the cell shows.
    EXPECT_TRUE(shown.startsWith(tip.chopped(1)) && tip.endsWith(ellipsis));
    EXPECT_LT(tip.size(), 4096);

    const QString cutAccents = model.index(1, 4).data().toString();
    EXPECT_FALSE(cutAccents.contains(QChar::ReplacementCharacter));
    // After the one-octet "x", 2,047 characters of two octets reach octet 4,095. The next would
    // straddle the limit of 4,096, so it is left out whole.
    EXPECT_EQ(cutAccents, "x" + QString(2047, QChar(0xE9)) + ellipsis);

    EXPECT_EQ(model.index(2, 4).data().toString(), "abcdef");
    EXPECT_EQ(model.CellText(2, 4), reversed); // the row keeps its octets

    FPane.SelectAll();
    FPane.CopySelectedRows();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QString::fromStdString(big)));
    EXPECT_TRUE(copied.contains(QString::fromUtf8(accents)));
}

// A text from outside that would make a box taller or wider than the screen,
// or turn the program's own sentence round.
TEST_F(BigListsTest, BoxesFitTheScreenWithTheWholeTextInTheirDetails) {
    std::string version;
    for (int i = 0; i < 21000; ++i)
        version += "line " + std::to_string(i) + " of the published version\n";
    std::string ifType = "\xE2\x80\xAE";
    for (int i = 0; i < 3000; ++i)
        ifType += "6\n";
    std::string failure;
    try {
        // The leading direction mark and the line breaks make this no integer, so the call throws.
        // If it did not, failure would stay empty and stop the test below.
        TextToIntegerOrRaise(ifType);
    } catch (...) {
        failure = FailureText(std::current_exception())->toStdString();
    }
    ASSERT_FALSE(failure.empty());
    const struct {
        const char* Name;
        QString Text;
    } cases[] = {
        {"version body", QString::fromStdString(version)},
        {"integer failure", QString::fromStdString(failure)},
        {"one endless line", QString(100000, 'w')},
    };
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto box = PlainMessageBox(QMessageBox::Critical, "Tolvane", c.Text, QMessageBox::Ok);
        // A box that was not shown has no size of its own yet; this fits it to its contents so
        // that the width and height mean something.
        box->adjustSize();
        EXPECT_LE(box->width(), screen.width());
        EXPECT_LE(box->height(), screen.height());
        EXPECT_TRUE(box->text().endsWith(QChar(0x2026)));
        EXPECT_FALSE(box->detailedText().contains(QChar(0x202E)));
        // The details keep the full length, less the one direction mark where the text has it.
        EXPECT_EQ(box->detailedText().size(),
                  c.Text.size() - (c.Text.contains(QChar(0x202E)) ? 1 : 0));
    }
    // A text that fits is shown whole with no details, but the direction mark is removed here too.
    const auto shortBox = PlainMessageBox(QMessageBox::Critical, "Tolvane",
                                          "'" + QString(QChar(0x202E)) + "6' is not a valid integer value.",
                                          QMessageBox::Ok);
    EXPECT_EQ(shortBox->text(), "'6' is not a valid integer value.");
    EXPECT_TRUE(shortBox->detailedText().isEmpty());
}

} // namespace
