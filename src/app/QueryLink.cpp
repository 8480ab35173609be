// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QueryLink.h"

#include "snmp/SnmpClient.h"

#include <algorithm>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Carries one command's requests to the agent and records why a reply is missing. Open readies the
// client's socket and query, Begin starts the clock, and each Exchange then sends the query the
// caller has filled, asking again only after silence. The client calls Tick while it waits, so the
// same call reports progress and passes on a stop.
constexpr int32_t AgentPort = 161;

} // namespace

TQueryLink::TQueryLink(TSnmpClient& client, TProgressHook progress,
                       std::function<void()> agentWorks)
    : FClient(client), FProgress(std::move(progress)), FAgentWorks(std::move(agentWorks)) {
    // Until SetOptions is called the client's own wait holds; RoomToGrow needs the same figure to
    // halve it.
    FOptions.TimeoutMs = FClient.ReceiveTimeout;
    FClient.WhileWaiting = [this] { return Tick(); };
    FClient.WhileAgentWorks = FAgentWorks;
}

TQueryLink::~TQueryLink() {
    // Both hooks reach into this link's members, so a client that outlives the link must not keep
    // them.
    FClient.WhileWaiting = nullptr;
    FClient.WhileAgentWorks = nullptr;
    FClient.SetActive(false);
}

void TQueryLink::Open(const std::string& community, const std::string& host,
                      TSnmpVersion version) {
    FVersion = version;
    FHostText = host;
    FClient.SetCommunity(community);
    FClient.Host = host;
    FClient.SetActive(true);
    FClient.QueryMessage->ResetMessage();
    FClient.QueryMessage->PeerPort = AgentPort;
}

void TQueryLink::Open(const TUsmCredentials& credentials, const std::string& host) {
    Open(std::string(), host, TSnmpVersion::V3);
    FCredentials = credentials;
}

void TQueryLink::SetOptions(const TQueryOptions& options) {
    FOptions.TimeoutMs = std::clamp(options.TimeoutMs, 1000, 60000);
    FOptions.Retries = std::clamp(options.Retries, 0, 5);
    // Automatic is tested first because it is no fixed count: clamping would turn it into 1.
    FOptions.BulkSize = options.BulkSize == TBulkSize::Automatic
                            ? TBulkSize::Automatic
                            : std::clamp(options.BulkSize, 1, TBulkSize::Most);
    FClient.ReceiveTimeout = FOptions.TimeoutMs;
}

bool TQueryLink::IsBulk() const {
    return VersionRow(FVersion).WalkPdu == GetBulkRequestPdu;
}

void TQueryLink::Begin() {
    FStart = FLastReport = SteadyClock::now();
    FMissing = {};
}

SteadyClock::duration TQueryLink::Elapsed() const {
    return SteadyClock::now() - FStart;
}

// Halving a bulk count uses up no retry. With Retries at 2 and nothing left to halve, the request
// goes out three times: the counter reads 2, 1 and then 0 after each silence, and the 0 ends the
// loop.
bool TQueryLink::Exchange(TBulkSize* bulk) {
    int32_t retries = FOptions.Retries;
    // A wait that ends in silence clears the query's peer.
    TSnmpMessage& query = *FClient.QueryMessage;
    const std::string peerHost = query.PeerHost;
    const int32_t peerPort = query.PeerPort;
    for (;;) {
        const bool replied = ExchangeOnce();
        // The work on the reply before, when the request did not go out.
        if (FAgentWorks) FAgentWorks();
        if (replied) return true;
        // Only silence is worth asking again; a stop, an error status, a closed port or an empty
        // reply ends the exchange at once.
        if (FMissing.End != TQueryEnd::NoAnswer) return false;
        if (bulk && bulk->HalveForTimeout()) {
            query.MakeGetBulk(0, bulk->Count());
        } else if (retries-- == 0) {
            return false;
        }
        query.PeerHost = peerHost;
        query.PeerPort = peerPort;
    }
}

bool TQueryLink::ExchangeOnce() {
    FMissing = {};
    // Checked before sending, so a stop between two attempts keeps the next request from going
    // out.
    if (!Tick()) {
        FMissing.End = TQueryEnd::Stopped;
        return false;
    }
    const auto sent = SteadyClock::now();
    const bool replied = FVersion == TSnmpVersion::V3
                             ? ExchangeSharedV3(FClient, FCredentials, FHostText)
                             : FClient.ExchangeQuery();
    FLastWait = SteadyClock::now() - sent;
    if (replied) return true;
    // Comes before the client's reason, because a wait cut short by a stop could otherwise pass
    // for silence and be retried.
    if (FStopRequested) {
        FMissing.End = TQueryEnd::Stopped;
        return false;
    }
    switch (FClient.MissingReply) {
    // A reply did arrive here, but one that reports an error instead of rows to list.
    case TMissingReply::None: {
        const TSnmpMessage& reply = *FClient.ReplyMessage;
        FMissing.End = TQueryEnd::ErrorStatus;
        FMissing.ErrorStatus = reply.ErrorCode;
        FMissing.ErrorIndex = reply.ErrorPosition;
        // The error-index counts bindings from 1; without a binding there,
        // the error is about what was asked.
        const int index = reply.ErrorPosition - 1;
        // An error-index of 0 gives index -1, and 3 in a reply of two bindings gives 2; both fall
        // back to the query's first OID.
        FMissing.ErrorOid = index >= 0 && index < reply.BindingCount()
                                ? reply.BindingOID(index)
                                : FClient.QueryMessage->BindingOID(0);
        break;
    }
    case TMissingReply::Silence:
        FMissing.End = TQueryEnd::NoAnswer;
        break;
    case TMissingReply::PortUnreachable:
    case TMissingReply::EmptyDatagram:
        FMissing.End = FClient.MissingReply == TMissingReply::PortUnreachable
                           ? TQueryEnd::PortClosed
                           : TQueryEnd::EmptyReply;
        FMissing.PeerAddress = FClient.LastSentAddress();
        FMissing.PeerPort = FClient.LastSentPort();
        break;
    }
    return false;
}

// With a wait of 5000 ms the reply must have come within 2500 ms, and a reply of 3,000 bytes needs
// a buffer of at least 6,000.
bool TQueryLink::RoomToGrow(const TSnmpMessage& reply) const {
    const bool quick = FLastWait <= std::chrono::milliseconds(FOptions.TimeoutMs) / 2;
    return quick && 2 * reply.Packet.size() <= static_cast<size_t>(FClient.BufferSize);
}

bool TQueryLink::Tick() {
    const auto now = SteadyClock::now();
    if (now - FLastReport >= TQueryDriver::ProgressInterval) {
        FLastReport = now;
        if (FProgress) FProgress(now - FStart);
    }
    // Read after the progress hook, so a stop requested inside that hook already counts for this
    // tick.
    return !FStopRequested;
}
