// The engine's Walk as a process of its own, for bench_walk to time from the
// outside exactly as it times snmpwalk: the program started, the built-in OID
// list made, the Walk run by the query driver the window's Walk command uses,
// and every object printed as snmpwalk -On prints it: ".OID = type: value".
//
//   walk-engine HOST COMMUNITY OID

#include "app/QueryDriver.h"
#include "mib/OidList.h"
#include "snmp/SnmpClient.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

TResultRows Walk(const char* host, const char* community, const char* oid) {
    const TOIDList list = BuildOIDList();
    TSnmpClient client;
    TQueryObserver quiet;
    TQueryDriver driver(client, list, quiet);
    driver.Open(community, host);
    TResultRows rows;
    driver.Run(TQueryCommand::Walk, oid, rows);
    return rows;
}

void Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: walk-engine HOST COMMUNITY OID\n");
        return 2;
    }
    try {
        for (TResultRowView row : Walk(argv[1], argv[2], argv[3])) {
            Print(".");
            Print(row.SubItem(1));
            Print(" = ");
            Print(row.SubItem(2));
            Print(": ");
            Print(row.SubItem(3));
            Print("\n");
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "walk-engine: %s\n", failure.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
