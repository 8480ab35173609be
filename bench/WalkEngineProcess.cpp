// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's Walk as a process of its own, for bench_walk to time from the
// outside exactly as it times snmpwalk: the program started, the built-in OID
// list made, the Walk run by the query driver the window's Walk command uses,
// and every object printed as snmpwalk -On prints it: ".OID = type: value".
//
//   walk-engine HOST COMMUNITY OID [VERSION]     VERSION 1 (the default) or 2c

#include "app/QueryDriver.h"
#include "mib/ObjectCatalog.h"
#include "snmp/SnmpClient.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

void Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Prints each reply's rows as they come, as snmpwalk prints its objects: the
// rows of a reply are built while the agent prepares the next one, and so is
// their output.
class TRowPrinter : public TQueryObserver {
public:
    void RowsAdded(const TResultRows& rows) override {
        for (; FPrinted < rows.size(); ++FPrinted) {
            const TResultRowView row = rows[FPrinted];
            // One write a line: stdio's per-call cost, not its copying, was
            // the most of printing.
            FLine.assign(".").append(row.SubItem(1)).append(" = ").append(row.SubItem(2));
            FLine.append(": ").append(row.SubItem(3)).append("\n");
            Print(FLine);
        }
    }

private:
    size_t FPrinted = 0;
    std::string FLine;
};

void Walk(const char* host, const char* community, const char* oid, TSnmpVersion version) {
    TSnmpClient client;
    TRowPrinter printer;
    TQueryDriver driver(client, *TObjectCatalog::BuiltIn(), printer);
    driver.Open(community, host, version);
    TResultRows rows;
    driver.Run(TQueryCommand::Walk, oid, rows);
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view versionText = argc == 5 ? argv[4] : "1";
    if ((argc != 4 && argc != 5) || (versionText != "1" && versionText != "2c")) {
        std::fprintf(stderr, "usage: walk-engine HOST COMMUNITY OID [1|2c]\n");
        return 2;
    }
    const TSnmpVersion version = versionText == "2c" ? TSnmpVersion::V2c : TSnmpVersion::V1;
    // Fewer writes into the pipe than with a buffer of the pipe's page size.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    try {
        Walk(argv[1], argv[2], argv[3], version);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "walk-engine: %s\n", failure.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
