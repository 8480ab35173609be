// SPDX-License-Identifier: GPL-3.0-or-later
// The Table View's reader and grid without a window: index decoding, tables
// served by a scripted agent, and the tables of net-snmp's snmpd beside what
// snmptable makes of them, inside the test's own network namespace.
#include "app/TableRead.h"
#include "app/TableCellText.h"
#include "core/BerTypes.h"
#include "SnmpTableShape.h"
#include "mib/ObjectCatalog.h"
#include "mib/OidList.h"
#include "mib/ValueFormat.h"
#include "snmp/SnmpClient.h"
#include "support/BulkAgents.h"
#include "support/FakeAgent.h"
#include "support/Process.h"
#include "support/SnmpPackets.h"
#include "support/SnmpdProcess.h"
#include "support/TableAgent.h"
#include "support/UsmUsers.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace testsupport;

namespace {

// ---------------------------------------------------------------- the index

struct TIndexCase {
    // Printed when a case fails, since the loop over the table compares vectors that do not say
    // which case they came from.
    const char* what;
    std::vector<TIndexPart> parts;
    // One arc per element. Character literals convert to their codes, so 'r', 'e', 'd' stand for
    // the arcs 114, 101, 100, as an agent would append them to a column's OID.
    std::vector<uint32_t> suffix;
    std::optional<std::vector<std::string>> texts; // nullopt: not of this INDEX
};

// Index parts shared by several tests. A part is a name and a kind; where the table below gives
// more, the third value is the length of a fixed string (2 takes two arcs and no count) and the
// fourth its display hint.
const TIndexPart IfIndex{"ifIndex", TIndexKind::Integer};
const TIndexPart Address{"ipAddr", TIndexKind::IpAddress};
const TIndexPart Name{"name", TIndexKind::VariableString};
const TIndexPart ImpliedName{"name", TIndexKind::ImpliedString};
const TIndexPart InetType{"addrType", TIndexKind::InetAddressType};
const TIndexPart Inet{"addr", TIndexKind::InetAddress};

std::vector<TIndexCase> IndexCases() {
    using Texts = std::vector<std::string>;
    // Parts consume arcs from left to right and must use up the suffix exactly. In 5, 'g', 'r',
    // 'e', 'e', 'n', 3 the 5 is a count, the next five arcs are the text, and 3 is left for
    // ifIndex. An IMPLIED part has no count and takes whatever remains, so it can only stand last.
    // An address of the wrong length for its type is still accepted, and shown as text if
    // printable.
    return {
        {"integer", {IfIndex}, {7}, Texts{"7"}},
        {"integer and IpAddress", {IfIndex, Address}, {2, 192, 0, 2, 77}, Texts{"2", "192.0.2.77"}},
        {"string with its length", {Name, IfIndex}, {5, 'g', 'r', 'e', 'e', 'n', 3}, Texts{"green", "3"}},
        {"IMPLIED string", {IfIndex, ImpliedName}, {1, 'r', 'e', 'd'}, Texts{"1", "red"}},
        {"fixed-length string", {{"mac", TIndexKind::FixedString, 2}}, {'o', 'k'}, Texts{"ok"}},
        {"unprintable string as hex", {Name}, {2, 0, 255}, Texts{"00:FF"}},
        {"fixed-length string by its hint", {{"mac", TIndexKind::FixedString, 6, "1x:"}, Name},
         {2, 0, 94, 0, 83, 161, 2, 'h', 'i'}, Texts{"2:0:5e:0:53:a1", "hi"}},
        {"IMPLIED string by its hint", {{"name", TIndexKind::ImpliedString, 0, "255a"}}, {'b', 0, 'u'},
         Texts{"b.u"}},
        {"string with a hint that does not parse", {{"name", TIndexKind::VariableString, 0, "9"}},
         {2, 'o', 'k'}, Texts{"ok"}},
        {"OBJECT IDENTIFIER", {{"oid", TIndexKind::ObjectId}, IfIndex}, {3, 1, 3, 6, 9}, Texts{"1.3.6", "9"}},
        {"IMPLIED OBJECT IDENTIFIER", {{"oid", TIndexKind::ImpliedObjectId}}, {1, 3, 6}, Texts{"1.3.6"}},
        {"InetAddress ipv4", {InetType, Inet}, {1, 4, 127, 0, 0, 1}, Texts{"ipv4", "127.0.0.1"}},
        {"InetAddress ipv6", {InetType, Inet},
         {2, 16, 0x20, 1, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         Texts{"ipv6", "20:01:0d:b8:00:00:00:00:00:00:00:00:00:00:00:01"}},
        {"InetAddress dns", {InetType, Inet}, {16, 3, 'a', '.', 'b'}, Texts{"dns", "a.b"}},
        {"InetAddress ipv4z", {InetType, Inet}, {3, 8, 192, 0, 2, 1, 0, 0, 0, 5}, Texts{"ipv4z", "192.0.2.1%5"}},
        {"InetAddress ipv6z", {InetType, Inet},
         {4, 20, 0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3},
         Texts{"ipv6z", "fe:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01%3"}},
        {"InetAddress of another length than its type", {InetType, Inet}, {1, 2, 'h', 'i'}, Texts{"ipv4", "hi"}},
        // Hostile suffixes.
        {"empty", {IfIndex}, {}, std::nullopt},
        {"short IpAddress", {IfIndex, Address}, {2, 192, 0}, std::nullopt},
        {"overlong", {IfIndex}, {1, 2}, std::nullopt},
        {"length past the end", {Name}, {200, 'a'}, std::nullopt},
        {"length near the arc limit", {Name}, {UINT32_MAX, 'a'}, std::nullopt},
        {"octet above 255", {Address}, {256, 0, 0, 1}, std::nullopt},
        {"OID length past the end", {{"oid", TIndexKind::ObjectId}}, {9, 1}, std::nullopt},
        {"InetAddress without its octets", {InetType, Inet}, {1, 4, 127}, std::nullopt},
    };
}

TEST(TableIndex, DecodesEachKindAndRefusesWhatDoesNotFit) {
    // Both sides are optionals, so an expected nullopt demands a refusal; a decoder returning an
    // empty or partly filled list for a bad suffix fails here.
    for (const TIndexCase& c : IndexCases())
        EXPECT_EQ(DecodeIndex(c.parts, c.suffix), c.texts) << c.what;
}

TEST(TableIndex, RowThatDoesNotFitShowsItsDottedSuffix) {
    const TTableGrid grid({IfIndex, Address}, {{2, "col"}});
    // The first arc, 3, goes to ifIndex and the other four make the address, so five arcs fill two
    // index cells.
    const TTableRow good = grid.NewRow({3, 10, 0, 0, 1});
    EXPECT_TRUE(good.IndexDecoded);
    EXPECT_EQ(good.Index, (std::vector<std::string>{"3", "10.0.0.1"}));
    // Only two arcs remain for an address that needs four. The integer that did decode is not
    // kept: the first index cell shows the complete suffix and the others are blank, so the row
    // still has as many index cells as there are headers.
    const TTableRow bad = grid.NewRow({3, 10, 0});
    EXPECT_FALSE(bad.IndexDecoded);
    EXPECT_EQ(bad.Index, (std::vector<std::string>{"3.10.0", ""}));
    // A grid without INDEX parts still has one index column, headed "Index", where the dotted
    // suffix has its place.
    EXPECT_EQ(TTableGrid({}, {}).IndexHeaders(), (std::vector<std::string>{"Index"}));
    EXPECT_EQ(grid.IndexHeaders(), (std::vector<std::string>{"ifIndex", "ipAddr"}));
}

// Builds a grid by hand, without an agent. Values are matched to columns by position and a null
// pointer leaves that cell unset, which differs from an empty text. A row must not list more
// values than there are columns, because the cells are indexed without growing the row.
TTableGrid GridOf(std::vector<TTableColumn> columns,
                  const std::vector<std::pair<std::vector<uint32_t>, std::vector<const char*>>>& rows) {
    // With no INDEX parts the rows are told apart by suffix alone, which is what Beside matches
    // on.
    TTableGrid grid({}, std::move(columns));
    for (const auto& [suffix, values] : rows) {
        TTableRow row = grid.NewRow(suffix);
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i]) row.Cells[i] = TTableCell{"INTEGER", values[i]};
        grid.Append(std::move(row));
    }
    return grid;
}

TEST(TableGrid, AugmentingColumnsStandBesideTheBaseByIndex) {
    const TTableGrid base = GridOf({{2, "ifDescr"}}, {{{1}, {"lo"}}, {{3}, {"eth0"}}});
    // Row 2 exists only in this grid and row 1 lacks ifHighSpeed, so the merge has to handle a row
    // missing from the base as well as a hole in the augmenting table.
    const TTableGrid more = GridOf({{1, "ifName"}, {15, "ifHighSpeed"}},
                                   {{{1}, {"lo", nullptr}}, {{2}, {"x", "10"}}, {{3}, {"eth0", "1000"}}});
    // The result is the union of the rows in index order: 1 and 3 come from both grids, and 2 is
    // put between them with its base cell left unset.
    const TTableGrid both = TTableGrid::Beside(base, more);
    ASSERT_EQ(both.Rows().size(), 3u);
    EXPECT_EQ(both.Columns().size(), 3u);
    // A column counts as filled once one row has a cell in it: ifHighSpeed is listed although row
    // 1 has none.
    EXPECT_EQ(both.FilledColumns(), (std::vector<size_t>{0, 1, 2}));
    const std::vector<std::vector<std::optional<std::string>>> expected = {
        {"lo", "lo", std::nullopt}, {std::nullopt, "x", "10"}, {"eth0", "eth0", "1000"}};
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(both.Rows()[r].Suffix, (std::vector<uint32_t>{static_cast<uint32_t>(r + 1)}));
        for (size_t c = 0; c < 3; ++c) {
            const auto& cell = both.Rows()[r].Cells[c];
            // Turned into an optional string so that a missing cell and a cell with empty text
            // compare as different.
            EXPECT_EQ(cell ? std::optional<std::string>(cell->Value) : std::nullopt, expected[r][c])
                << r << "," << c;
        }
    }
}

// Cells of two columns side by side, as a reply brings them, each with the
// text the main list shows for its OID; a two-arc instance may have a
// definition of its own under its column, a one-arc one cannot.
TEST(TableCellText, EachCellReadsAsTheMainListShowsItsOid) {
    const std::string type = "1.3.6.1.2.1.2.2.1.3", address = "1.3.6.1.2.1.2.2.1.6";
    TOIDList list;
    list.SetValue(type, "IF-MIB|ifType");
    list.SetValue(address, "IF-MIB|ifPhysAddress");
    // A definition below the ifType column. The instance 9.1 lies under it, so its value 1 must
    // read differently from the same value in the column itself, which the last check of this test
    // asserts.
    list.SetValue(type + ".9", "TEST-MIB|ipForwarding");
    const TObjectCatalog catalog(std::move(list));
    struct TBinding {
        size_t column;
        std::string oid;
        std::string value;
        int32_t type;
    };
    // The two columns alternate, so the cell writer has to keep them apart. Octet strings holding
    // a zero octet are built with an explicit length, because a std::string made from the bare
    // literal would end at that octet.
    const std::vector<TBinding> bindings = {
        {0, type + ".1", "6", TagInteger},
        {1, address + ".1", std::string("\0\x1b\x21\x3a\x4b\x5c", 6), TagOctetString},
        {0, type + ".9", "1", TagInteger},
        {1, address + ".9", "lo", TagOctetString},
        {0, type + ".9.1", "1", TagInteger},
        {1, address + ".10", std::string("\x02\0", 2), TagOctetString},
        {0, type + ".10", "1", TagInteger},
    };
    // One object serves all the bindings, so anything it remembers of a column from an earlier
    // cell is put to the test by the later ones, such as row 10 after the instance 9.1.
    TTableCellText cells(catalog, 2);
    for (const TBinding& b : bindings) {
        // A fresh renderer for each binding gives a reference text that cannot depend on the
        // bindings before it.
        TObjectCatalog::TValueRenderer renderer(catalog);
        std::string text;
        // The result is a view and may point into text, so text has to live until the comparison
        // below is done.
        const std::string_view listed = renderer.Render(catalog.NameOf(b.oid), b.value, b.type, text);
        const TTableCell cell = cells.Cell(b.column, b.oid, b.value, b.type);
        EXPECT_EQ(cell.Value, listed) << b.oid;
        EXPECT_EQ(cell.Type, GetValueTypeName(b.type)) << b.oid;
    }
    // The instance's own definition names it, not its column's.
    EXPECT_NE(cells.Cell(0, type + ".9.1", "1", TagInteger).Value,
              cells.Cell(0, type + ".9", "1", TagInteger).Value);
}

TEST(TableTarget, FindsTheTableOfATableItsEntryOrAColumn) {
    const TOIDList list = BuildOIDList();
    // The table, its entry and a column all lead to the same request, whose OID is that of the
    // table and not the one passed in.
    for (const char* oid : {"1.3.6.1.2.1.2.2", "1.3.6.1.2.1.2.2.1", "1.3.6.1.2.1.2.2.1.2"}) {
        const TTableTarget target = FindTable(oid, list);
        ASSERT_TRUE(target.Table) << oid;
        EXPECT_EQ(target.Table->Name, "ifTable");
        EXPECT_EQ(target.Table->TableOid, "1.3.6.1.2.1.2.2");
        ASSERT_GE(target.Table->Columns.size(), 2u);
        EXPECT_EQ(target.Table->Columns[1].Arc, 2u);
        EXPECT_EQ(target.Table->Columns[1].Name, "ifDescr");
    }
    // An instance under a column is refused, as is a scalar. The message uses the catalog's name
    // where one is known, and the plain OID otherwise.
    EXPECT_EQ(FindTable("1.3.6.1.2.1.2.2.1.2.1", list).NotATable, "ifDescr.1 is not a table");
    EXPECT_EQ(FindTable("1.3.6.1.2.1.1.1", list).NotATable, "sysDescr is not a table");
    EXPECT_EQ(FindTable("1.3.6.1.4.1.99998.7.7", list).NotATable, "1.3.6.1.4.1.99998.7.7 is not a table");
}

// ------------------------------------------------------ the scripted agent

const std::string Fixtures = "1.3.6.1.4.1.99998";
// Entry(1) is 1.3.6.1.4.1.99998.1.1: the table's arc, then the 1 of its entry object.
std::string Entry(int table) { return Fixtures + "." + std::to_string(table) + ".1"; }
// Cell(1, 3, "10") is 1.3.6.1.4.1.99998.1.1.3.10, that is table 1, column 3, row 10. The suffix
// may hold several arcs, as the address indexes need.
std::string Cell(int table, int column, const std::string& suffix) {
    return Entry(table) + "." + std::to_string(column) + "." + suffix;
}

// sparseTable (1): columns 2 to 4 with holes; the index column 1 is not
// served, as agents leave not-accessible index objects out. With lateRow,
// row 7 has its only cell in the last column: snmptable leaves such a row out
// in version 1 and lists it last in version 2c, so it is not the oracle there.
std::vector<RawBinding> SparseTable(bool lateRow = false) {
    // Listed row by row, and so not in OID order, with the late row appended after the object that
    // follows the table. The tests still expect row 7 between 5 and 10, so they must not rely on
    // the order of this list.
    std::vector<RawBinding> table = {
        OctetsBinding(Cell(1, 2, "1"), "one"),   IntegerBinding(Cell(1, 3, "1"), 10),
        OctetsBinding(Cell(1, 4, "1"), "first"), OctetsBinding(Cell(1, 2, "2"), "two"),
        OctetsBinding(Cell(1, 2, "5"), "five"),  OctetsBinding(Cell(1, 4, "5"), "fifth"),
        OctetsBinding(Cell(1, 2, "10"), "ten"),  IntegerBinding(Cell(1, 3, "10"), 100),
        IntegerBinding(Fixtures + ".9.1", 1), // the table is not the agent's last
    };
    if (lateRow) table.push_back(OctetsBinding(Cell(1, 4, "7"), "seventh"));
    return table;
}

class TCollectingObserver : public TTableObserver {
public:
    void RowsAdded(std::span<const TTableRow> rows) override {
        // One entry per call, so a test can see how the rows were split into deliveries as well as
        // how many came.
        Deliveries.push_back(rows.size());
        for (const TTableRow& row : rows) Suffixes.push_back(DottedArcs(row.Suffix));
        // Called after the rows are recorded. The check is needed because calling an empty
        // std::function throws, and most reads set no hook.
        if (OnRowsAdded) OnRowsAdded();
    }
    void Finished(const TTableProgress& progress) override {
        // Counted instead of flagged, so that a second Finished for the same read shows up as a
        // failure.
        ++Ends;
        Outcome = TableStatusText(progress);
    }
    std::vector<size_t> Deliveries;
    std::vector<std::string> Suffixes;
    std::function<void()> OnRowsAdded;
    int Ends = 0;
    std::string Outcome;
};

struct TRead {
    TTableGrid grid;
    std::string outcome;
    std::vector<std::string> delivered;
    std::vector<size_t> deliveries;
};

// Version 3 reads as the user of credentials, the others with "tarnel".
TRead ReadTable(const TTableRequest& request, TSnmpVersion version,
                const std::string& host = "127.0.0.1",
                const std::optional<TUsmCredentials>& credentials = std::nullopt,
                const std::optional<TQueryOptions>& options = std::nullopt,
                std::function<void()> onRowsAdded = nullptr) {
    // The client and the observer are declared before the reader that is given them, and the inner
    // block destroys the reader before the observer's records are copied out.
    TSnmpClient client;
    TCollectingObserver observer;
    observer.OnRowsAdded = std::move(onRowsAdded);
    TRead read;
    {
        TTableReader reader(client, *TObjectCatalog::BuiltIn(), observer);
        if (version == TSnmpVersion::V3)
            reader.Open(credentials.value(), host);
        else
            reader.Open("tarnel", host, version);
        if (options) reader.SetOptions(*options);
        // The return value is not looked at; callers judge a read by its grid and its status text.
        // An exception from Run passes through and the checks below are skipped, so a read that is
        // meant to throw has to drive TTableReader itself.
        reader.Run(request, read.grid);
    }
    EXPECT_EQ(observer.Ends, 1);
    read.outcome = observer.Outcome;
    read.delivered = observer.Suffixes;
    read.deliveries = observer.Deliveries;
    return read;
}

// Fixture(6, ...) asks for "fixture6" at 1.3.6.1.4.1.99998.6. With no columns given, the reader
// takes them from what the agent returns; with no index parts, rows show their dotted suffix.
TTableRequest Fixture(int table, std::vector<TTableColumn> columns, std::vector<TIndexPart> index = {}) {
    return {"fixture" + std::to_string(table), Fixtures + "." + std::to_string(table), std::move(columns),
            std::move(index), {}};
}

// snmptable reads the agent's tables through a module written for these
// tests (no MIB files come with the test machine); -Ci puts the dotted
// suffix first.
const std::string TableMibs = TOLVANE_TEST_DATA_DIR "/table-mibs";

TToolTable SnmpTable(const std::string& table, const std::string& version = "2c",
                     const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options = {"-v" + version, "-M", TableMibs, "-m",
                                        "TOLVANE-TABLE-TEST-MIB"};
    options.insert(options.end(), extra.begin(), extra.end());
    return RunSnmpTable(options, table);
}

TEST(TableReadFake, SparseTableHasItsHolesInBothVersionsAsSnmptableShowsThem) {
    FakeAgent agent("127.0.0.1", 161, MultiTableAgent(SparseTable()));
    // Column 1 is requested although the agent does not serve it. It stays unfilled and is left
    // out of the lines, so sparseIndex appears once in the expected header, as the index column.
    const TTableRequest request =
        Fixture(1, {{1, "sparseIndex"}, {2, "sparseName"}, {3, "sparseCount"}, {4, "sparseNote"}},
                {{"sparseIndex", TIndexKind::Integer}});
    const std::vector<std::string> expected = {
        "sparseIndex|sparseName|sparseCount|sparseNote|", "1|one|10|first|", "2|two|?|?|",
        "5|five|?|fifth|", "10|ten|100|?|"};
    for (const TSnmpVersion version : {TSnmpVersion::V1, TSnmpVersion::V2c}) {
        SCOPED_TRACE(version == TSnmpVersion::V1 ? "version 1" : "version 2c");
        const TRead read = ReadTable(request, version);
        EXPECT_EQ(GridLines(read.grid), expected);
        // Rows are ordered by arc and not as text: 10 comes after 5.
        EXPECT_EQ(read.delivered, (std::vector<std::string>{"1", "2", "5", "10"}));
        // Only the start is compared, because the rest of the status holds the time the read took.
        EXPECT_TRUE(read.outcome.starts_with("4 rows in ")) << read.outcome;
        ExpectSameShape(read.grid, SnmpTable(Fixtures + ".1", version == TSnmpVersion::V1 ? "1" : "2c"));
    }
}

TEST(TableReadFake, RowsComeAsEveryColumnPassesThem) {
    std::vector<RawBinding> table;
    // Sixty rows are more than the 25 repetitions of the first request can bring, so the read
    // needs at least a second reply.
    for (int row = 1; row <= 60; ++row)
        for (int column = 2; column <= 3; ++column)
            table.push_back(IntegerBinding(Cell(2, column, std::to_string(row)), row));
    FakeAgent agent("127.0.0.1", 161, MultiTableAgent(table));
    const TRead read = ReadTable(Fixture(2, {{2, "a"}, {3, "b"}}), TSnmpVersion::V2c);
    EXPECT_EQ(read.grid.Rows().size(), 60u);
    EXPECT_GT(read.deliveries.size(), 1u); // 25 repetitions at a time
    // The first reply holds 25 repetitions of two columns, 50 bindings, which complete 25 rows in
    // both columns; these are handed on without waiting for the remaining 35.
    EXPECT_EQ(read.deliveries.front(), 25u);
}

TEST(TableReadFake, IndexesOfEveryShapeAreDecoded) {
    struct TCase {
        const char* what;
        std::vector<TIndexPart> index;
        std::vector<std::string> suffixes;
        std::vector<std::string> firstRow;
    };
    const std::vector<TCase> cases = {
        {"IMPLIED string", {{"name", TIndexKind::ImpliedString}}, {"98.108.117.101", "114.101.100"}, {"blue"}},
        {"integer and IpAddress", {IfIndex, Address}, {"1.192.0.2.77", "2.10.0.0.1"}, {"1", "192.0.2.77"}},
        {"InetAddressType and InetAddress", {InetType, Inet}, {"1.4.127.0.0.1", "1.4.192.0.2.77"},
         {"ipv4", "127.0.0.1"}},
    };
    for (const TCase& c : cases) {
        std::vector<RawBinding> table;
        for (const std::string& suffix : c.suffixes) table.push_back(OctetsBinding(Cell(3, 2, suffix), "x"));
        // Made anew for each case and destroyed at the end of the pass, which frees the port for
        // the next one.
        FakeAgent agent("127.0.0.1", 161, MultiTableAgent(table));
        const TRead read = ReadTable(Fixture(3, {{2, "value"}}, c.index), TSnmpVersion::V2c);
        ASSERT_EQ(read.grid.Rows().size(), c.suffixes.size()) << c.what;
        EXPECT_EQ(read.grid.Rows()[0].Index, c.firstRow) << c.what;
        EXPECT_TRUE(read.grid.Rows()[1].IndexDecoded) << c.what;
    }
}

TEST(TableReadFake, WithoutACatalogTheAgentShowsTheColumns) {
    FakeAgent agent("127.0.0.1", 161, MultiTableAgent(SparseTable(true)));
    for (const TSnmpVersion version : {TSnmpVersion::V1, TSnmpVersion::V2c}) {
        // No columns are passed, so the headers are the bare column arcs 2, 3 and 4 found in the
        // replies. Row 7 has a cell only in the last column and must still land between 5 and 10.
        const TRead read = ReadTable(Fixture(1, {}), version);
        EXPECT_EQ(GridLines(read.grid),
                  (std::vector<std::string>{"Index|2|3|4|", "1|one|10|first|", "2|two|?|?|", "5|five|?|fifth|",
                                            "7|?|?|seventh|", "10|ten|100|?|"}));
    }
}

TEST(TableReadFake, EmptyTableAndAnAgentThatStopsAnswering) {
    {
        // Objects after the table only: the table has no rows.
        FakeAgent agent("127.0.0.1", 161, MultiTableAgent({IntegerBinding(Fixtures + ".9.1", 1)}));
        for (const TSnmpVersion version : {TSnmpVersion::V1, TSnmpVersion::V2c}) {
            // Asked with a known column and, below, with none: both ways have to notice that the
            // first object returned already lies beyond the table.
            EXPECT_EQ(ReadTable(Fixture(4, {{2, "x"}}), version).outcome, "No entries");
            EXPECT_EQ(ReadTable(Fixture(4, {}), version).outcome, "No entries");
        }
    }
    {
        FakeAgent agent("127.0.0.1", 161, FakeScript{});
        TSnmpClient client;
        // 200 ms, which the status text gives as 0.2 s. Before giving up the reader halves its
        // request from 25 to 12, 6, 3 and 1, hence "lowered to 1" at the end of the text.
        client.ReceiveTimeout = 200;
        TCollectingObserver observer;
        TTableGrid grid;
        TTableReader reader(client, *TObjectCatalog::BuiltIn(), observer);
        reader.Open("tarnel", "127.0.0.1", TSnmpVersion::V2c);
        EXPECT_FALSE(reader.Run(Fixture(1, {{2, "x"}}), grid));
        EXPECT_EQ(observer.Outcome, "No answer from 127.0.0.1 within 0.2 s: no agent there, or it "
                                    "does not take this community, bulk size lowered to 1");
    }
}

// A hostile agent: bindings that are not in the column, go back, or carry
// suffixes the INDEX cannot read, never crash the read.
TEST(TableReadFake, HostileRepliesEndTheColumnOrFallBackToTheSuffix) {
    FakeAgent agent("127.0.0.1", 161, FakeResponder([](const std::string& request) -> std::optional<std::string> {
        const auto message = ParseMessage(request);
        if (!message) return std::nullopt;
        // The request's own fields are copied so that the reply carries the request ID and
        // community the client is waiting for.
        MessageFields reply = message->fields;
        reply.pduTag = GetResponseTag;
        // In a GetBulk request these two places carry the non-repeaters and the max-repetitions.
        // Left as copied, the reply would report a nonsensical error index.
        reply.errorStatus = reply.errorIndex = 0;
        // Whatever was asked: a short suffix, an overlong one, then one going back.
        return BuildMessage(reply, {OctetsBinding(Cell(5, 2, "1.192"), "short"),
                                    OctetsBinding(Cell(5, 2, "2.10.0.0.1.7"), "long"),
                                    OctetsBinding(Cell(5, 2, "0"), "back")});
    }));
    const TRead read = ReadTable(Fixture(5, {{2, "x"}}, {IfIndex, Address}), TSnmpVersion::V2c);
    // The third binding, suffix 0, lies before the one preceding it. It ends the read and makes no
    // row, while the two rows already received are kept.
    ASSERT_EQ(read.grid.Rows().size(), 2u);
    // The suffix has one arc for the address where four are needed, so the row shows 1.192 as it
    // came; the next one has an arc too many and is treated alike.
    EXPECT_EQ(read.grid.Rows()[0].Index, (std::vector<std::string>{"1.192", ""}));
    EXPECT_EQ(read.grid.Rows()[1].Index, (std::vector<std::string>{"2.10.0.0.1.7", ""}));
    EXPECT_TRUE(read.outcome.ends_with("did not go forward: " + Cell(5, 2, "0"))) << read.outcome;
}

// ------------------------------------------------- the bulk size of a Walk

// Table 6: columns 2 and 3, rows 1 to count.
std::vector<RawBinding> TwoColumns(int count) {
    // Each row adds two bindings, one per column, so a reply to n repetitions holds up to 2n of
    // them. The numbers in the bulk tests build on this.
    std::vector<RawBinding> table;
    for (int row = 1; row <= count; ++row)
        for (int column = 2; column <= 3; ++column)
            table.push_back(OctetsBinding(Cell(6, column, std::to_string(row)), "v"));
    return table;
}

const TTableRequest TwoColumnTable = Fixture(6, {{2, "a"}, {3, "b"}});

// Appends count to first the given number of times: Then({25, 12}, 6, 2) is 25, 12, 6, 6.
std::vector<int64_t> Then(std::vector<int64_t> first, int64_t count, size_t times) {
    first.insert(first.end(), times, count);
    return first;
}

// The max-repetitions the agent reads grow and halve as in a bulk Walk: quick
// full replies double them, an agent's cap on bindings (100 here: 50 rows of
// two columns) is kept, tooBig halves them, a fixed size stays.
TEST(TableReadBulk, TheRepetitionsFollowTheAgent) {
    struct TCase {
        const char* what;
        std::function<FakeResponder(FakeResponder)> agent;
        TQueryOptions options;
        std::vector<int64_t> asked;
        // An ending of " s" means the status stops at the time and mentions no lowering. That
        // holds for the capped agent too, although its count drops from 100 to 50.
        const char* lowered; // the end of the status text
    };
    const auto plain = [](FakeResponder agent) { return agent; };
    // Without a cap, 25 + 50 + 100 rows leave 125, which the request for 200 covers. With the cap,
    // the request for 100 brings only 50 rows, making 125, and four more requests for 50 cover the
    // other 175. At a fixed 40, seven requests bring 280 rows and the eighth runs past the end.
    const std::vector<TCase> cases = {
        {"no cap", plain, {}, {25, 50, 100, 200}, " s"},
        {"a cap of 100 bindings", [](FakeResponder a) { return CappedAt(100, a); }, {},
         Then({25, 50, 100}, 50, 4), " s"},
        // 300 rows six at a time, and the reply that leaves the columns.
        {"tooBig above 6", [](FakeResponder a) { return TooBigAbove(6, a); }, {},
         Then({25, 12}, 6, 51), ", bulk size lowered to 6"},
        {"fixed at 40", plain, {5000, 0, 40}, Then({}, 40, 8), " s"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAgent agent("127.0.0.1", 161, Scripted(c.agent(MultiTableAgent(TwoColumns(300))), {}));
        const TRead read = ReadTable(TwoColumnTable, TSnmpVersion::V2c, "127.0.0.1", std::nullopt, c.options);
        EXPECT_EQ(read.grid.Rows().size(), 300u);
        EXPECT_EQ(RepetitionsAsked(agent), c.asked);
        EXPECT_TRUE(read.outcome.starts_with("300 rows in ")) << read.outcome;
        EXPECT_TRUE(read.outcome.ends_with(c.lowered)) << read.outcome;
    }
}

// A request without answer is asked again at half the count, before the
// retries count (an agent that never answers is read above); a fixed size is
// asked again as it was, as often as the retries say.
TEST(TableReadBulk, TimeoutsHalveTheRepetitionsBeforeTheRetriesCount) {
    struct TCase {
        const char* what;
        // Positions of the requests left unanswered, counted from 0.
        std::vector<size_t> silent;
        TQueryOptions options;
        std::vector<int64_t> asked;
        const char* outcome;
    };
    // The options are the wait in milliseconds, the retries and the bulk size. The first case
    // allows no retry and still asks again, at 12: five requests bring the 60 rows and a sixth
    // leaves the columns. At a fixed 20 the lost request is repeated, then three bring the rows
    // and one leaves the columns.
    const std::vector<TCase> cases = {
        {"one timeout", {0}, {1000, 0, TBulkSize::Automatic}, Then({25}, 12, 6), "60 rows in "},
        {"a fixed size retried", {0}, {1000, 1, 20}, {20, 20, 20, 20, 20}, "60 rows in "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAgent agent("127.0.0.1", 161, Scripted(MultiTableAgent(TwoColumns(60)), {}, c.silent));
        const TRead read = ReadTable(TwoColumnTable, TSnmpVersion::V2c, "127.0.0.1", std::nullopt, c.options);
        EXPECT_EQ(RepetitionsAsked(agent), c.asked);
        EXPECT_TRUE(read.outcome.starts_with(c.outcome)) << read.outcome;
        // A fixed size is never lowered, so only the automatic case has the notice, which names
        // the last count asked: 12.
        if (c.options.BulkSize == TBulkSize::Automatic) {
            EXPECT_TRUE(read.outcome.ends_with(", bulk size lowered to " + std::to_string(c.asked.back())))
                << read.outcome;
        }
    }
}

// An agent that takes 40 ms an object and answers one request at a time,
// with a wait of 1 s: 25 rows of two columns take 2 s, 12 and 6 too once the
// abandoned requests are done, 3 fit. Its late replies are dropped.
TEST(TableReadBulk, TheSlowAgentIsReadInFull) {
    FakeAgent agent("127.0.0.1", 161,
                    SlowAgent(MultiTableAgent(TwoColumns(10)), std::chrono::milliseconds(40)));
    const TRead read = ReadTable(TwoColumnTable, TSnmpVersion::V2c, "127.0.0.1", std::nullopt,
                                 TQueryOptions{1000, 0, TBulkSize::Automatic});
    EXPECT_EQ(read.grid.Rows().size(), 10u);
    EXPECT_EQ(read.grid.FilledColumns(), (std::vector<size_t>{0, 1}));
    // The request for 12 would need about 24 × 40 = 960 ms alone, but it queues behind the
    // abandoned one for 25 and misses its wait; the one for 6 is held up in the same way. At 3
    // rows a reply, four requests cover the ten rows.
    EXPECT_EQ(RepetitionsAsked(agent), (std::vector<int64_t>{25, 12, 6, 3, 3, 3, 3}));
    EXPECT_TRUE(read.outcome.starts_with("10 rows in ")) << read.outcome;
    EXPECT_TRUE(read.outcome.ends_with(", bulk size lowered to 3")) << read.outcome;
}

// The rows of a reply are built and handed on once the next request is at
// the agent, in both versions.
TEST(TableReadBulk, TheNextRequestGoesOutBeforeTheRowsAreBuilt) {
    for (const TSnmpVersion version : {TSnmpVersion::V1, TSnmpVersion::V2c}) {
        SCOPED_TRACE(VersionRow(version).Text);
        // Five full replies of 25 rows and a rest of 3, so there are several deliveries with
        // another request still to follow.
        FakeAgent agent("127.0.0.1", 161, MultiTableAgent(TwoColumns(5 * 25 + 3)));
        std::vector<bool> nextWasOut;
        const TRead read = ReadTable(TwoColumnTable, version, "127.0.0.1", std::nullopt,
                                     TQueryOptions{5000, 0, 25}, [&] {
            // At the first delivery the vector is empty and two requests must have arrived: the
            // one answered and the next. Each later delivery expects one more. The wait is
            // bounded, so a reader that builds its rows first records false here and does not
            // hang.
            nextWasOut.push_back(agent.WaitForRequests(nextWasOut.size() + 2, std::chrono::milliseconds(500)));
        });
        EXPECT_EQ(read.grid.Rows().size(), 5u * 25 + 3);
        // The last rows come once the read is over.
        ASSERT_GT(nextWasOut.size(), 1u);
        nextWasOut.pop_back();
        EXPECT_EQ(nextWasOut, std::vector<bool>(nextWasOut.size(), true));
    }
}

// ------------------------------------------------------------------ snmpd

// The same rows, columns and empty cells, and the same values where they
// cannot move between two reads: counters and time ticks are compared by
// presence.
void ExpectSameGrid(const TTableGrid& got, const TTableGrid& want) {
    // The size checks are ASSERTs because the loops index both grids by the sizes of the first.
    // They leave only this helper, so the calling test goes on.
    ASSERT_EQ(got.Rows().size(), want.Rows().size());
    EXPECT_EQ(got.FilledColumns(), want.FilledColumns());
    for (size_t r = 0; r < got.Rows().size(); ++r) {
        const TTableRow& a = got.Rows()[r];
        const TTableRow& b = want.Rows()[r];
        EXPECT_EQ(a.Suffix, b.Suffix);
        EXPECT_EQ(a.Index, b.Index);
        ASSERT_EQ(a.Cells.size(), b.Cells.size());
        for (size_t c = 0; c < a.Cells.size(); ++c) {
            ASSERT_EQ(a.Cells[c].has_value(), b.Cells[c].has_value()) << r << "," << c;
            if (!a.Cells[c]) continue;
            EXPECT_EQ(a.Cells[c]->Type, b.Cells[c]->Type);
            // The prefix covers Counter32 and Counter64. Their types are still compared above;
            // only the values are left out.
            const bool moves = a.Cells[c]->Type.starts_with("Counter") ||
                               a.Cells[c]->Type.starts_with("TimeTicks");
            if (!moves) {
                EXPECT_EQ(a.Cells[c]->Value, b.Cells[c]->Value) << r << "," << c;
            }
        }
    }
}

TTableRequest BuiltIn(const std::string& oid) {
    const TTableTarget target = FindTable(oid, BuildOIDList());
    // An ASSERT cannot be used in a function that returns a value, so a failed lookup is reported
    // here and an empty request is returned.
    EXPECT_TRUE(target.Table) << oid;
    return target.Table.value_or(TTableRequest{});
}

TEST(TableReadSnmpd, GridsHaveTheShapeSnmptableGives) {
    SnmpdOptions options;
    options.vethHardwareAddress = ZeroOctetHardwareAddress;
    SnmpdProcess snmpd(options);
    // A static neighbour on the veth interface fills ipNetToMediaTable.
    RunProgram({FindProgram("ip"), "neigh", "replace", "192.0.2.77", "lladdr", "02:00:5e:00:53:a1",
                "dev", "v0", "nud", "permanent"});
    RunProgram({FindProgram("ip"), "addr", "add", "192.0.2.1/24", "dev", "v0"});
    // ifTable, ipNetToMediaTable, tcpConnTable and udpTable: a plain integer index, and indexes
    // that combine addresses with interface or port numbers.
    for (const char* table : {"1.3.6.1.2.1.2.2", "1.3.6.1.2.1.4.22", "1.3.6.1.2.1.6.13", "1.3.6.1.2.1.7.5"}) {
        SCOPED_TRACE(table);
        const TRead v2c = ReadTable(BuiltIn(table), TSnmpVersion::V2c);
        ExpectSameShape(v2c.grid, SnmpTable(table));
        // Needed beside the comparisons, which two empty grids would also pass.
        EXPECT_FALSE(v2c.grid.Rows().empty()) << v2c.outcome;
        // Version 1 gives the same grid.
        ExpectSameGrid(ReadTable(BuiltIn(table), TSnmpVersion::V1).grid, v2c.grid);
    }
}

// As an authPriv user, ifTable and ifXTable (whose columns the agent tells)
// give the grids of version 2c; the Counter64 columns included. A wrong
// passphrase ends the read with the agent's Report.
TEST(TableReadSnmpd, Version3GivesTheGridOfVersion2c) {
    const UsmUser users[] = {{"aesuser", TSecurityLevel::AuthPriv, TAuthProtocol::Sha256,
                              "SHA-256", TPrivProtocol::Aes128, "AES"},
                             {"desuser", TSecurityLevel::AuthPriv, TAuthProtocol::Md5, "MD5",
                              TPrivProtocol::Des, "DES"}};
    SnmpdOptions options;
    // The users have to be in the configuration before the daemon is started on the next line.
    options.extraConfigLines = CreateUserLines(users);
    SnmpdProcess snmpd(options);
    // Only the name and the OID are set. With no columns and no INDEX, the reader finds the
    // columns in the replies and shows dotted suffixes.
    TTableRequest ifXTable;
    ifXTable.Name = "ifXTable";
    ifXTable.TableOid = "1.3.6.1.2.1.31.1.1";
    for (const TTableRequest& table : {BuiltIn("1.3.6.1.2.1.2.2"), ifXTable}) {
        SCOPED_TRACE(table.Name);
        const TRead v2c = ReadTable(table, TSnmpVersion::V2c);
        ASSERT_FALSE(v2c.grid.Rows().empty()) << v2c.outcome;
        for (const UsmUser& user : users) {
            SCOPED_TRACE(user.name);
            const TRead v3 = ReadTable(table, TSnmpVersion::V3, "127.0.0.1", CredentialsOf(user));
            // "24 rows in 0.1 s" in both, but for the time.
            EXPECT_TRUE(v3.outcome.starts_with(v2c.outcome.substr(0, v2c.outcome.find(" in "))))
                << v3.outcome;
            ExpectSameGrid(v3.grid, v2c.grid);
        }
    }
    TUsmCredentials wrong = CredentialsOf(users[0]);
    // Long enough to be a valid USM passphrase, so the read fails by the agent's answer and not by
    // a length check.
    wrong.AuthPassphrase = "not the auth key";
    TSnmpClient client;
    TCollectingObserver observer;
    TTableReader reader(client, *TObjectCatalog::BuiltIn(), observer);
    reader.Open(wrong, "127.0.0.1");
    // Declared outside the throwing call so that it can be checked afterwards: the failed read
    // must leave it without rows.
    TTableGrid grid;
    EXPECT_THROW(reader.Run(BuiltIn("1.3.6.1.2.1.2.2"), grid), ESnmpV3Report);
    EXPECT_TRUE(grid.Rows().empty());
    // Finished is due exactly once even when Run ends with an exception, so an observer waiting
    // for the end of a read is always told.
    EXPECT_EQ(observer.Ends, 1);
}

} // namespace
