// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Table View's fixture tables: what the scripted agent serves of them,
// and the fixture module of our own that defines them.

#include "../mib/MibTestData.h"
#include "support/SnmpPackets.h"

#include <string>
#include <vector>

namespace fixturetables {

// Our own module for the scripted agent's tables, with the modules it
// imports; snmptable and snmpwalk read the same.
inline const std::string FixtureModule = "TOLVANE-FIXTURE-TABLE-MIB";
inline const std::string FixtureFolder = TOLVANE_TEST_DATA_DIR "/table-mibs";

// What the MIB parser reads for it: the module's file and the standard
// modules it imports.
inline std::vector<std::string> FixtureMibPaths() {
    return {FixtureFolder + "/" + FixtureModule + ".txt", mibtest::DataFolder() + "/npm"};
}

// snmptable's and snmpwalk's options for the same.
inline std::vector<std::string> FixtureMibs() {
    return {"-M", FixtureFolder + ":" + mibtest::DataFolder() + "/npm", "-m", FixtureModule};
}

inline std::string FixtureCell(int table, int column, const std::string& suffix) {
    return "1.3.6.1.4.1.99998.20.1." + std::to_string(table) + ".1." + std::to_string(column) + "." + suffix;
}

// The scripted agent's tables. A row whose only cell is in the last column
// would be left out by snmptable in version 1, so none is.
inline std::vector<testsupport::RawBinding> FixtureTables() {
    const auto cell = FixtureCell;
    return {
        // fixSparseTable: name, status (enumerated), temperature (hint "d-1",
        // units), note; holes in every column but the first.
        testsupport::OctetsBinding(cell(1, 2, "1"), "one"), testsupport::IntegerBinding(cell(1, 3, "1"), 1),
        testsupport::IntegerBinding(cell(1, 4, "1"), 215), testsupport::OctetsBinding(cell(1, 5, "1"), "first"),
        testsupport::OctetsBinding(cell(1, 2, "2"), "two"),
        testsupport::OctetsBinding(cell(1, 2, "5"), "five"), testsupport::IntegerBinding(cell(1, 4, "5"), 1000),
        testsupport::OctetsBinding(cell(1, 5, "5"), "fifth"),
        testsupport::OctetsBinding(cell(1, 2, "10"), "ten"), testsupport::IntegerBinding(cell(1, 3, "10"), 3),
        // fixNameTable, IMPLIED names: "blue", "green", "red".
        testsupport::IntegerBinding(cell(2, 2, "98.108.117.101"), 7), testsupport::IntegerBinding(cell(2, 3, "98.108.117.101"), 1),
        testsupport::IntegerBinding(cell(2, 2, "103.114.101.101.110"), 8),
        testsupport::IntegerBinding(cell(2, 2, "114.101.100"), 9), testsupport::IntegerBinding(cell(2, 3, "114.101.100"), 2),
        // fixPeerTable by interface and IpAddress: hardware address (hint "1x:"), type.
        testsupport::OctetsBinding(cell(3, 3, "1.10.0.0.1"), std::string("\x02\x00\x5e\x00\x53\xa1", 6)),
        testsupport::IntegerBinding(cell(3, 4, "1.10.0.0.1"), 3),
        testsupport::OctetsBinding(cell(3, 3, "1.192.0.2.77"), std::string("\x00\x00\x00\x00\x00\x01", 6)),
        testsupport::IntegerBinding(cell(3, 4, "1.192.0.2.77"), 4),
        testsupport::OctetsBinding(cell(3, 3, "2.10.0.0.1"), std::string("\x0a\x0b", 2)),
        // fixInetTable by InetAddressType and InetAddress.
        testsupport::OctetsBinding(cell(4, 3, "1.4.127.0.0.1"), "loopback"),
        testsupport::UnsignedBinding(cell(4, 4, "1.4.127.0.0.1"), 0x41, 5),
        testsupport::OctetsBinding(cell(4, 3, "1.4.192.0.2.77"), "peer"),
        testsupport::OctetsBinding(cell(4, 3, "2.16.32.1.13.184.0.0.0.0.0.0.0.0.0.0.0.1"), "six"),
        testsupport::UnsignedBinding(cell(4, 4, "2.16.32.1.13.184.0.0.0.0.0.0.0.0.0.0.0.1"), 0x41, 9),
        testsupport::OctetsBinding(cell(4, 3, "16.9.108.111.99.97.108.104.111.115.116"), "named"),
        // fixMacTable by a six-octet address (hint "1x:") and a name.
        testsupport::IntegerBinding(cell(6, 3, "0.0.0.0.0.1.3.111.110.101"), 1),
        testsupport::IntegerBinding(cell(6, 3, "2.0.94.0.83.161.2.104.105"), 2),
        testsupport::IntegerBinding(cell(6, 3, "97.98.99.100.101.102.1.120"), 3),
        // fixEmptyTable has no rows; fixSerial comes after the tables.
        testsupport::IntegerBinding("1.3.6.1.4.1.99998.20.2.0", 3),
    };
}

} // namespace fixturetables
