// The engine's Walk as a process of its own, for bench_walk to time from the
// outside exactly as it times snmpwalk: the program started, the built-in OID
// list made, the GetNext chain run the way the window's Walk command runs it
// (the prefix test, the guard against an agent that does not advance, the
// rows built for every reply), and every object printed as snmpwalk -On
// prints it: ".OID = type: value".
//
//   walk-engine HOST COMMUNITY OID

#include "app/OidOrder.h"
#include "app/ReplyRows.h"
#include "snmp/SnmpClient.h"

#include <cstdio>
#include <string>

namespace {

TResultRows Walk(const char* host, const char* community, std::string base) {
    const TOIDList list = BuildOIDList();
    TSnmpClient client;
    TResultRows rows;
    client.SetCommunity(community);
    client.Host = host;
    client.SetActive(true);
    TSnmpMessage& query = *client.QueryMessage;
    query.ResetMessage();
    query.PeerPort = 161;
    if (base.size() >= 2 && base.compare(base.size() - 2, 2, ".0") == 0)
        base.resize(base.size() - 2);
    std::string asked = base;
    query.AddBinding(asked, "", 4);
    query.PduTag = GetNextRequestPdu;
    while (client.ExchangeQuery()) {
        const std::string next = client.ReplyMessage->BindingOID(0);
        if (next.compare(0, base.size(), base) != 0) break;
        if (CompareOIDs(next, asked) <= 0) break;
        AddReplyRows(*client.ReplyMessage, list, rows);
        query.ResetMessage();
        query.AddBinding(next, "", 4);
        query.PduTag = GetNextRequestPdu;
        asked = next;
    }
    client.SetActive(false);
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
