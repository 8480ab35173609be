// SPDX-License-Identifier: GPL-3.0-or-later
// The Table View's request from loaded modules: the entry's INDEX decoded
// into one column per index object, the column names, and the AUGMENTS table
// offered beside, against snmpd with the MIB test data; each row's index
// parts are those snmpwalk -OX shows in its brackets.

#include "FixtureTables.h"
#include "SnmpTableShape.h"
#include "app/TableRead.h"
#include "app/TableRequest.h"
#include "mib/LoadedObjectSource.h"
#include "mib/MibParserRunner.h"
#include "mib/MibTestData.h"
#include "snmp/SnmpClient.h"
#include "support/Process.h"
#include "support/SnmpdProcess.h"
#include "support/FakeAgent.h"
#include "support/SnmpPackets.h"
#include "support/TableAgent.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sstream>

using namespace testsupport;
using namespace fixturetables;

namespace {

class NullObserver : public TTableObserver {};

std::shared_ptr<const TObjectCatalog> CatalogOf(const std::vector<std::string>& paths) {
    const auto scratch = std::filesystem::temp_directory_path() / ("tolvane-tablemib-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    const auto run = RunMibParser(mibtest::ParserPath(), scratch / "catalog", paths, {});
    if (!run.Ok) throw std::runtime_error(run.Error);
    auto read = ReadMibCatalogFile(scratch / "catalog");
    std::filesystem::remove_all(scratch);
    if (!read.Catalog) throw std::runtime_error(read.Error);
    return CatalogWithModules(std::make_shared<const TLoadedModules>(std::move(*read.Catalog)));
}

std::shared_ptr<const TObjectCatalog> LoadedCatalog() {
    static const std::shared_ptr<const TObjectCatalog> catalog = CatalogOf(mibtest::DataFolders());
    return catalog;
}

// snmptable's and snmpwalk's options for the modules of the MIB test data.
std::vector<std::string> DataMibs() { return {"-M", mibtest::JoinPath(mibtest::DataFolders()), "-m", "ALL"}; }

// The grid of a read; outcome, when given, takes the status bar's text.
TTableGrid Read(const TTableRequest& request, const TObjectCatalog& catalog,
               TSnmpVersion version = TSnmpVersion::V2c, std::string* outcome = nullptr) {
    TSnmpClient client;
    NullObserver observer;
    TTableGrid grid;
    TTableReader reader(client, catalog, observer);
    reader.Open("tarnel", "127.0.0.1", version);
    reader.Run(request, grid);
    if (outcome) *outcome = TableStatusText(reader.Progress());
    return grid;
}

// Per instance suffix of the column, the index parts snmpwalk -OX shows in
// brackets ("ifDescr[2]", "[STRING: green]", "[\"192.0.2.77\"]") without
// type labels and quotes.
std::map<std::string, std::vector<std::string>> WalkIndexes(const std::string& column,
                                                            const std::vector<std::string>& mibs) {
    const std::string out = RunProgram({FindProgram("snmpwalk"), "-v2c", "-c", "tarnel", "-On", "127.0.0.1",
                                        column}, NetSnmpEnvironment()).out;
    std::vector<std::string> named = {FindProgram("snmpwalk"), "-v2c", "-c", "tarnel", "-OX"};
    named.insert(named.end(), mibs.begin(), mibs.end());
    named.push_back("127.0.0.1");
    named.push_back(column);
    const std::string bracketed = RunProgram(named, NetSnmpEnvironment()).out;
    std::map<std::string, std::vector<std::string>> byOid;
    std::istringstream numeric(out), brackets(bracketed);
    std::string a, b;
    while (std::getline(numeric, a) && std::getline(brackets, b)) {
        const std::string oid = a.substr(0, a.find(' '));
        std::vector<std::string> parts;
        for (size_t at = b.find('['); at != std::string::npos && at < b.find(" = "); at = b.find('[', at)) {
            const size_t end = b.find(']', at);
            if (end == std::string::npos) break;
            std::string part = b.substr(at + 1, end - at - 1);
            if (const size_t colon = part.find(": "); colon != std::string::npos) part = part.substr(colon + 2);
            if (part.size() >= 2 && part.front() == '"' && part.back() == '"') part = part.substr(1, part.size() - 2);
            parts.push_back(part);
            at = end;
        }
        byOid[oid] = parts;
    }
    return byOid;
}

TEST(TableMibSnmpd, LoadedModulesGiveTheIndexColumnsAndTheAugmentingTable) {
    SnmpdProcess snmpd;
    const auto catalog = LoadedCatalog();
    const TTableTarget ifTable = TableTargetFor(*catalog->OIDOf("ifTable"), *catalog);
    ASSERT_TRUE(ifTable.Table);
    EXPECT_EQ(ifTable.Table->Name, "ifTable");
    ASSERT_EQ(ifTable.Table->Index.size(), 1u);
    EXPECT_EQ(ifTable.Table->Index[0].Name, "ifIndex");
    const std::string ifXTable = *catalog->OIDOf("ifXTable");
    // ifXTable first, then ifTestTable, which AUGMENTS ifEntry as well.
    EXPECT_EQ(ifTable.Table->AugmentedBy,
              (std::vector<std::string>{ifXTable, *catalog->OIDOf("ifTestTable")}));
    // A column or the entry names the same table.
    EXPECT_EQ(TableTargetFor(*catalog->OIDOf("ifDescr"), *catalog).Table->TableOid, ifTable.Table->TableOid);
    EXPECT_EQ(TableTargetFor(*catalog->OIDOf("ifEntry"), *catalog).Table->TableOid, ifTable.Table->TableOid);

    const TTableTarget augmenting = TableTargetFor(ifXTable, *catalog);
    ASSERT_TRUE(augmenting.Table);
    ASSERT_EQ(augmenting.Table->Index.size(), 1u); // ifXEntry AUGMENTS ifEntry: its INDEX
    EXPECT_EQ(augmenting.Table->Index[0].Name, "ifIndex");

    for (const auto* table : {&*ifTable.Table, &*augmenting.Table}) {
        SCOPED_TRACE(table->Name);
        const TTableGrid grid = Read(*table, *catalog);
        ASSERT_FALSE(grid.Rows().empty());
        EXPECT_EQ(grid.IndexHeaders(), std::vector<std::string>{"ifIndex"});
        std::vector<std::string> names;
        for (size_t c : grid.FilledColumns()) names.push_back(grid.Columns()[c].Header());
        EXPECT_NE(std::find(names.begin(), names.end(), table == &*ifTable.Table ? "ifDescr" : "ifHCInOctets"),
                  names.end());
        const TTableColumn& first = grid.Columns()[grid.FilledColumns().front()];
        const auto walked = WalkIndexes(table->TableOid + ".1." + std::to_string(first.Arc), DataMibs());
        ASSERT_EQ(walked.size(), grid.Rows().size());
        for (const TTableRow& row : grid.Rows()) {
            if (!row.Cells[grid.FilledColumns().front()]) continue;
            const std::string oid = "." + table->TableOid + ".1." + std::to_string(first.Arc) + "." +
                                    DottedArcs(row.Suffix);
            ASSERT_TRUE(walked.count(oid)) << oid;
            EXPECT_TRUE(row.IndexDecoded);
            EXPECT_EQ(row.Index, walked.at(oid)) << oid;
        }
    }
    // Beside its base, one grid with both tables' columns.
    const TTableGrid beside = TTableGrid::Beside(Read(*ifTable.Table, *catalog), Read(*augmenting.Table, *catalog));
    std::vector<std::string> names;
    for (size_t c : beside.FilledColumns()) names.push_back(beside.Columns()[c].Header());
    EXPECT_NE(std::find(names.begin(), names.end(), "ifDescr"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "ifHCInOctets"), names.end());
}

// With the modules loaded, ifTable's and ifXTable's grids have the shape
// snmptable gives with the same modules: the columns it fills, the rows in
// order, the same cells empty; counters count by presence, as the shape does.
TEST(TableMibSnmpd, IfTableAndIfXTableHaveTheShapeSnmptableGivesWithTheModules) {
    SnmpdOptions options;
    options.vethHardwareAddress = ZeroOctetHardwareAddress;
    SnmpdProcess snmpd(options);
    const auto catalog = LoadedCatalog();
    for (const char* name : {"ifTable", "ifXTable"}) {
        SCOPED_TRACE(name);
        const TTableTarget target = TableTargetFor(*catalog->OIDOf(name), *catalog);
        ASSERT_TRUE(target.Table);
        const TTableGrid grid = Read(*target.Table, *catalog);
        ASSERT_GE(grid.Rows().size(), 2u);
        std::vector<std::string> options = DataMibs();
        options.insert(options.begin(), "-v2c");
        ExpectSameShape(grid, RunSnmpTable(options, std::string("IF-MIB::") + name));
        // The index column is ifIndex, as snmptable's index is.
        for (const TTableRow& row : grid.Rows())
            EXPECT_EQ(row.Index, std::vector<std::string>{DottedArcs(row.Suffix)});
    }
}

// ------------------------------------------- the fixture module's tables

std::shared_ptr<const TObjectCatalog> FixtureCatalog() {
    static const std::shared_ptr<const TObjectCatalog> catalog =
        CatalogOf(FixtureMibPaths());
    return catalog;
}

// Each fixture table, pointed at by the name of the table, its entry or a
// column, read through the loaded module: the index columns are the INDEX
// objects decoded by their syntax, the columns are named from the module and
// the cells rendered by its enumerations and hints as the main list renders
// them. The grid has snmptable's shape, the index parts are snmpwalk -OX's,
// and versions 1 and 2c read the same.
TEST(TableMibFixture, EachIndexShapeReadsThroughTheModuleAsSnmptableAndSnmpwalkShowIt) {
    FakeAgent agent("127.0.0.1", 161, MultiTableAgent(FixtureTables()));
    const auto catalog = FixtureCatalog();
    struct TCase {
        const char* target;
        std::vector<std::string> lines; // GridLines: the headers, then per row index texts and cells
        const char* outcome;            // how the status text begins
    };
    const std::vector<TCase> cases = {
        {"fixSparseTable",
         {"fixSparseIndex|fixSparseName|fixSparseStatus|fixSparseTemperature|fixSparseNote|",
          "1|one|up(1)|21.5 degrees|first|", "2|two|?|?|?|", "5|five|?|100.0 degrees|fifth|",
          "10|ten|testing(3)|?|?|"},
         "4 rows in "},
        {"fixNameEntry",
         {"fixNameKey|fixNameValue|fixNameState|", "blue|7|enabled(1)|", "green|8|?|", "red|9|disabled(2)|"}, "3 rows in "},
        {"fixPeerType",
         {"fixPeerIfIndex|fixPeerAddress|fixPeerPhysAddress|fixPeerType|", "1|10.0.0.1|2:0:5e:0:53:a1|dynamic(3)|",
          "1|192.0.2.77|0:0:0:0:0:1|static(4)|", "2|10.0.0.1|a:b|?|"},
         "3 rows in "},
        {"TOLVANE-FIXTURE-TABLE-MIB::fixInetTable",
         {"fixInetAddressType|fixInetAddress|fixInetName|fixInetHits|", "ipv4|127.0.0.1|loopback|5|",
          "ipv4|192.0.2.77|peer|?|", "ipv6|20:01:0d:b8:00:00:00:00:00:00:00:00:00:00:00:01|six|9|",
          "dns|localhost|named|?|"},
         "4 rows in "},
        {"fixMacPort",
         {"fixMacAddress|fixMacName|fixMacPort|", "0:0:0:0:0:1|one|1|", "2:0:5e:0:53:a1|hi|2|",
          "61:62:63:64:65:66|x|3|"},
         "3 rows in "},
        {"fixEmptyValue", {"fixEmptyIndex|"}, "No entries"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.target);
        const auto oid = catalog->OIDOf(c.target);
        ASSERT_TRUE(oid);
        const TTableTarget target = TableTargetFor(*oid, *catalog);
        ASSERT_TRUE(target.Table) << target.NotATable;
        std::string outcome;
        const TTableGrid grid = Read(*target.Table, *catalog, TSnmpVersion::V2c, &outcome);
        EXPECT_EQ(GridLines(grid), c.lines);
        EXPECT_TRUE(outcome.starts_with(c.outcome)) << outcome;
        EXPECT_EQ(GridLines(Read(*target.Table, *catalog, TSnmpVersion::V1)), c.lines);
        std::vector<std::string> options = FixtureMibs();
        // -Ob: the index as its dotted arcs, which the shape compares; the
        // decoded parts are compared with snmpwalk's below.
        options.insert(options.begin(), {"-v2c", "-Ob"});
        ExpectSameShape(grid, RunSnmpTable(options, FixtureModule + "::" + target.Table->Name));
        if (grid.Rows().empty()) continue;
        const std::string first = target.Table->TableOid + ".1." +
                                  std::to_string(grid.Columns()[grid.FilledColumns().front()].Arc);
        const auto walked = WalkIndexes(first, FixtureMibs());
        for (const TTableRow& row : grid.Rows()) {
            const std::string instance = "." + first + "." + DottedArcs(row.Suffix);
            ASSERT_TRUE(walked.count(instance)) << instance;
            EXPECT_EQ(row.Index, walked.at(instance)) << instance;
        }
    }
}

// What is no table is named as the main list names it, by the loaded module
// where it defines the object.
TEST(TableMibFixture, AnObjectThatIsNoTableIsNamed) {
    const auto catalog = FixtureCatalog();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {*catalog->OIDOf("ifDescr") + ".1", "ifDescr.1 is not a table"},
        {*catalog->OIDOf("fixSparseName") + ".1", "fixSparseName.1 is not a table"},
        {*catalog->OIDOf("fixSerial"), "fixSerial is not a table"},
        {"1.3.6.1.4.1.99998.20.7.7", "tolvaneFixtureTableMib.7.7 is not a table"},
    };
    for (const auto& [oid, text] : cases) {
        const TTableTarget target = TableTargetFor(oid, *catalog);
        EXPECT_FALSE(target.Table) << oid;
        EXPECT_EQ(target.NotATable, text) << oid;
    }
}

} // namespace
