#include "app/QueryDriver.h"

#include "app/OidOrder.h"
#include "app/ReplyRows.h"
#include "snmp/SnmpClient.h"

namespace {

constexpr int32_t AgentPort = 161;
// Every request asks with an empty OCTET STRING as the binding's value.
constexpr int32_t EmptyOctetStringType = 4;

bool BeginsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

TQueryObserver::~TQueryObserver() = default;
void TQueryObserver::RowsAdded(const TResultRows&) {}
void TQueryObserver::Waiting() {}

TQueryDriver::TQueryDriver(TSnmpClient& client, const TOIDList& oidList, TQueryObserver& observer)
    : FClient(client), FOIDList(oidList), FObserver(observer) {
    FClient.WhileWaiting = [this] { FObserver.Waiting(); };
}

TQueryDriver::~TQueryDriver() {
    FClient.WhileWaiting = nullptr;
    FClient.SetActive(false);
}

void TQueryDriver::Open(const std::string& community, const std::string& host) {
    FClient.SetCommunity(community);
    FClient.Host = host;
    FClient.SetActive(true);
    FClient.QueryMessage->ResetMessage();
    FClient.QueryMessage->PeerPort = AgentPort;
}

std::string TQueryDriver::WalkBase(const std::string& oid) {
    if (oid.size() >= 2 && oid.compare(oid.size() - 2, 2, ".0") == 0)
        return oid.substr(0, oid.size() - 2);
    return oid;
}

bool TQueryDriver::Run(TQueryCommand command, const std::string& oid, TResultRows& rows) {
    if (command == TQueryCommand::Get) {
        AskFor(oid, GetRequestPdu);
        if (!FClient.ExchangeQuery()) return false;
        AddRows(rows);
        return true;
    }

    const std::string base = WalkBase(oid);
    std::string asked = base;
    AskFor(asked, GetNextRequestPdu);
    bool answered = false;
    while (FClient.ExchangeQuery()) {
        answered = true;
        // A text test, as the Walk has always made it: base .1 takes .10.
        const std::string next = FClient.ReplyMessage->BindingOID(0);
        if (!BeginsWith(next, base)) break;
        // An agent that repeats itself or goes back would keep the Walk
        // going for ever.
        if (CompareOIDs(next, asked) <= 0) break;
        AddRows(rows);
        FClient.QueryMessage->ResetMessage();
        AskFor(next, GetNextRequestPdu);
        asked = next;
    }
    return answered;
}

void TQueryDriver::AskFor(const std::string& oid, int32_t pduTag) {
    TSnmpMessage& query = *FClient.QueryMessage;
    query.AddBinding(oid, std::string(), EmptyOctetStringType);
    query.PduTag = pduTag;
}

void TQueryDriver::AddRows(TResultRows& rows) {
    ::AddReplyRows(*FClient.ReplyMessage, FOIDList, rows);
    FObserver.RowsAdded(rows);
}
