// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/SnmpClient.h"

#include "core/Exceptions.h"
#include "snmp/BerItem.h"

#include <chrono>
#include <optional>
#include <random>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left until deadline, rounded up so that a wait never ends early,
// and never below 0.
int32_t RemainingMilliseconds(SteadyClock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int32_t>(left.count()) : 0;
}

// How long a wait runs before the caller's WhileWaiting is called: short
// enough that a window stays painted, long enough that a quick agent's reply
// never meets a call.
constexpr std::chrono::milliseconds WaitSlice{25};

struct TCarriedHeader {
    int32_t PduTag;
    int32_t RequestId;
};

// The PDU tag a datagram carries and its request-id, the INTEGER first in the
// PDU. None for a datagram that is not shaped like a message that far
// (garbage, or one cut short before it); such a datagram is taken as it always
// was and gives the parser's results for malformed input.
std::optional<TCarriedHeader> CarriedHeader(std::string_view datagram) {
    try {
        size_t position = 1; // the outer tag is not looked at, as in the parse
        ReadBerLength(position, datagram);
        ReadBerItemHeader(position, datagram); // version
        ReadBerItemHeader(position, datagram); // community
        const TBerItemHeader pdu = ReadBerItemHeader(position, datagram);
        if (pdu.Kind != TBerItemKind::Constructed) return std::nullopt;
        const TBerItemHeader id = ReadBerItemHeader(position, datagram);
        if (id.Kind != TBerItemKind::Primitive || id.Tag != TagInteger) return std::nullopt;
        return TCarriedHeader{pdu.Tag, BerIntegerValue(id.Content(datagram))};
    } catch (const ERangeError&) {
        return std::nullopt; // the parse raises it again
    }
}

// Only a GetResponse answers a request: anything else (a request echoed back,
// a trap) is as foreign as a datagram from another port.
bool AnswersRequest(std::string_view datagram, int32_t requestId) {
    const std::optional<TCarriedHeader> carried = CarriedHeader(datagram);
    return !carried || (carried->RequestId == requestId && carried->PduTag == GetResponsePdu);
}

// More than a socket's receive queue holds: a sender that never stops cannot
// hold the query back, and what is left is dropped by its request-id.
constexpr int DiscardLimit = 10000;

// Whatever waits in the socket before a query is sent (a duplicate of the last
// reply, a reply that came too late, a report about an earlier query) answers
// nothing that is asked now.
void DiscardQueuedDatagrams(TSnmpClient& client) {
    if (!client.Active()) return;
    for (int i = 0; i < DiscardLimit; ++i) {
        std::string host;
        int32_t port = 0;
        try {
            const std::string octets = client.ReceiveDatagram(host, port, 0);
            if (octets.empty() && host.empty() && port == 0) return;
        } catch (const ESocketError& error) {
            if (error.ErrorCode != SocketErrorConnectionReset &&
                error.ErrorCode != SocketErrorMessageTooLong)
                throw;
        }
    }
}

// Only the agent's own datagram is the reply: anything from another address or
// port, or carrying another request-id, is dropped and the wait goes on with
// the time that is left. The sender goes into peerHost and peerPort; after a
// wait that ran out they are empty and 0.
// With a WhileWaiting hook the wait is cut into slices with a call between
// them; the deadline stays the same, and a reply ends any slice at once. A
// call that answers false ends the wait there, as one that ran out.
std::string ReceiveFromAgent(TSnmpClient& client, int32_t requestId, std::string& peerHost,
                             int32_t& peerPort) {
    const int32_t timeout = client.ReceiveTimeout;
    const bool unlimited = timeout < 0;
    const bool sliced = static_cast<bool>(client.WhileWaiting);
    const auto start = SteadyClock::now();
    const auto deadline = start + std::chrono::milliseconds(unlimited ? 0 : timeout);
    auto nextCall = start + WaitSlice;
    for (;;) {
        int32_t wait = unlimited ? timeout : RemainingMilliseconds(deadline);
        bool untilCall = false;
        if (sliced) {
            const int32_t toCall = RemainingMilliseconds(nextCall);
            if (wait < 0 || toCall < wait) {
                wait = toCall;
                untilCall = true;
            }
        }
        std::string host;
        int32_t port = 0;
        std::string octets;
        try {
            octets = client.ReceiveDatagram(host, port, wait);
        } catch (const ESocketError& error) {
            // A datagram too large for the buffer is the agent's failure only
            // when the agent sent it; anyone else's is dropped like any other.
            const bool fromAgent =
                host == client.LastSentAddress() && port == client.LastSentPort();
            if (error.ErrorCode != SocketErrorMessageTooLong || fromAgent) throw;
            continue;
        }
        const bool timedOut = octets.empty() && host.empty() && port == 0;
        if (!timedOut && host == client.LastSentAddress() && port == client.LastSentPort() &&
            AnswersRequest(octets, requestId)) {
            peerHost = std::move(host);
            peerPort = port;
            return octets;
        }
        if (untilCall) {
            if (SteadyClock::now() >= nextCall) {
                if (!client.WhileWaiting()) {
                    peerHost.clear();
                    peerPort = 0;
                    return {};
                }
                nextCall = SteadyClock::now() + WaitSlice;
            }
            continue;
        }
        if (timedOut || (!unlimited && wait == 0)) {
            peerHost.clear();
            peerPort = 0;
            return {};
        }
    }
}

} // namespace

TSnmpClient::TSnmpClient() {
    // A random start, so that a reply meant for another run of the program
    // (or another client) is not taken for ours.
    std::random_device randomSource;
    FNextRequestId =
        std::uniform_int_distribution<int32_t>(FirstRequestId, INT32_MAX)(randomSource);
    Port = 161;
    TrapPort = 162;
    // Stored directly: the messages do not exist yet.
    FCommunity = "tarnel";
    QueryMessage = std::make_unique<TSnmpMessage>(this);
    ReplyMessage = std::make_unique<TSnmpMessage>(this);
    TrapMessage = std::make_unique<TSnmpMessage>(this);
    QueryMessage->ResetMessage();
    ReplyMessage->ResetMessage();
    TrapMessage->ResetMessage();
    ReceiveTimeout = 5000;
}

TSnmpClient::~TSnmpClient() {
    ReplyMessage.reset();
    QueryMessage.reset();
    TrapMessage.reset();
}

void TSnmpClient::SetCommunity(const std::string& community) {
    if (community == FCommunity) return;
    FCommunity = community;
    for (TSnmpMessage* message : {QueryMessage.get(), ReplyMessage.get(), TrapMessage.get()})
        if (message) message->ChangeCommunity(FCommunity);
}

int32_t TSnmpClient::TakeRequestId() {
    const int32_t id = FNextRequestId;
    FNextRequestId = id == INT32_MAX ? FirstRequestId : id + 1;
    return id;
}

bool TSnmpClient::SentAhead(TSnmpMessage& query) {
    if (!FAhead) return false;
    const TQueryAhead ahead = std::move(*FAhead);
    FAhead.reset();
    query.RequestNumber = ahead.RequestId;
    query.Packet = query.BuildPacket();
    return query.Packet == ahead.Packet;
}

// The reply before it is parsed: while the agent prepares the next answer.
void TSnmpClient::SendQueryAhead() {
    const TSnmpMessage asked = *QueryMessage;
    try {
        if (NextQueryAhead(ReplyMessage->Packet)) {
            QueryMessage->RequestNumber = TakeRequestId();
            std::string packet = QueryMessage->BuildPacket();
            DiscardQueuedDatagrams(*this);
            SendDatagram(QueryMessage->PeerHost, QueryMessage->PeerPort, packet);
            FAhead = TQueryAhead{QueryMessage->RequestNumber, std::move(packet)};
        }
    } catch (const std::exception&) {
        // The Walk's own send of the query meets the same failure again.
        FAhead.reset();
    }
    *QueryMessage = asked;
}

bool TSnmpClient::ExchangeQuery() {
    MissingReply = TMissingReply::None;
    ReplyMessage->ResetMessage();
    BufferSize = ReplyBufferSize(QueryMessage->SnmpVersion);
    if (!SentAhead(*QueryMessage)) {
        QueryMessage->RequestNumber = TakeRequestId();
        QueryMessage->Packet = QueryMessage->BuildPacket();
        DiscardQueuedDatagrams(*this);
        SendDatagram(QueryMessage->PeerHost, QueryMessage->PeerPort, QueryMessage->Packet);
    }
    if (WhileAgentWorks) WhileAgentWorks();
    try {
        ReplyMessage->Packet = ReceiveFromAgent(*this, QueryMessage->RequestNumber,
                                                QueryMessage->PeerHost, QueryMessage->PeerPort);
    } catch (const ESocketError& error) {
        // The agent's host answered "port unreachable": nobody listens there,
        // which is a missing reply, not a failure.
        if (error.ErrorCode != SocketErrorConnectionReset) throw;
        ReplyMessage->Packet.clear();
        MissingReply = TMissingReply::PortUnreachable;
        return false;
    }
    if (ReplyMessage->Packet.empty()) {
        // The agent's own empty datagram leaves its address as the sender.
        MissingReply =
            QueryMessage->PeerHost.empty() ? TMissingReply::Silence : TMissingReply::EmptyDatagram;
        return false;
    }
    if (NextQueryAhead) SendQueryAhead();
    ReplyMessage->ParsePacket(ReplyMessage->Packet);
    return ReplyMessage->ErrorCode == 0;
}
