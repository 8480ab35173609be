// SPDX-License-Identifier: GPL-3.0-or-later
// The Table View's request from loaded modules: the entry's INDEX decoded
// into one column per index object, the column names, and the AUGMENTS table
// offered beside, against snmpd with the MIB test data; each row's index
// parts are those snmpwalk -OX shows in its brackets.

#include "SnmpTableShape.h"
#include "app/TableRead.h"
#include "app/TableRequest.h"
#include "mib/LoadedObjectSource.h"
#include "mib/MibParserRunner.h"
#include "mib/MibTestData.h"
#include "snmp/SnmpClient.h"
#include "support/Process.h"
#include "support/SnmpdProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sstream>

using namespace testsupport;

namespace {

class NullObserver : public TTableObserver {};

std::shared_ptr<const TObjectCatalog> LoadedCatalog() {
    static std::shared_ptr<const TObjectCatalog> catalog = [] {
        const auto scratch = std::filesystem::temp_directory_path() / ("tolvane-tablemib-" + std::to_string(getpid()));
        std::filesystem::create_directories(scratch);
        const auto run = RunMibParser(mibtest::ParserPath(), scratch / "catalog", mibtest::DataFolders(), {});
        if (!run.Ok) throw std::runtime_error(run.Error);
        auto read = ReadMibCatalogFile(scratch / "catalog");
        std::filesystem::remove_all(scratch);
        if (!read.Catalog) throw std::runtime_error(read.Error);
        return CatalogWithModules(std::make_shared<const TLoadedModules>(std::move(*read.Catalog)));
    }();
    return catalog;
}

TTableGrid Read(const TTableRequest& request, const TObjectCatalog& catalog) {
    TSnmpClient client;
    NullObserver observer;
    TTableGrid grid;
    TTableReader reader(client, catalog, observer);
    reader.Open("tarnel", "127.0.0.1", TSnmpVersion::V2c);
    reader.Run(request, grid);
    return grid;
}

// Per instance suffix of the column, the index parts snmpwalk -OX shows in
// brackets ("ifDescr[2]", "[STRING: green]", "[\"192.0.2.77\"]") without
// type labels and quotes.
std::map<std::string, std::vector<std::string>> WalkIndexes(const std::string& column) {
    const std::string out = RunProgram({FindProgram("snmpwalk"), "-v2c", "-c", "tarnel", "-On", "127.0.0.1",
                                        column}, NetSnmpEnvironment()).out;
    const std::string bracketed = RunProgram({FindProgram("snmpwalk"), "-v2c", "-c", "tarnel", "-OX",
                                              "-M", mibtest::JoinPath(mibtest::DataFolders()), "-m", "ALL",
                                              "127.0.0.1", column}, NetSnmpEnvironment()).out;
    std::map<std::string, std::vector<std::string>> byOid;
    std::istringstream numeric(out), named(bracketed);
    std::string a, b;
    while (std::getline(numeric, a) && std::getline(named, b)) {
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
        const auto walked = WalkIndexes(table->TableOid + ".1." + std::to_string(first.Arc));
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
        ExpectSameShape(grid, RunSnmpTable({"-v2c", "-M", mibtest::JoinPath(mibtest::DataFolders()),
                                            "-m", "ALL"},
                                           std::string("IF-MIB::") + name));
        // The index column is ifIndex, as snmptable's index is.
        for (const TTableRow& row : grid.Rows())
            EXPECT_EQ(row.Index, std::vector<std::string>{DottedArcs(row.Suffix)});
    }
}

} // namespace
