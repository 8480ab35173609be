#include "snmp/SnmpClient.h"

#include <chrono>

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

// Only the agent's own datagram is the reply: anything from another address or
// port is dropped and the wait goes on with the time that is left. The sender
// goes into peerHost and peerPort; after a wait that ran out they are empty and 0.
// With a WhileWaiting hook the wait is cut into slices with a call between
// them; the deadline stays the same, and a reply ends any slice at once. A
// call that answers false ends the wait there, as one that ran out.
std::string ReceiveFromAgent(TSnmpClient& client, std::string& peerHost, int32_t& peerPort) {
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
        if (!timedOut && host == client.LastSentAddress() && port == client.LastSentPort()) {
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

bool TSnmpClient::ExchangeQuery() {
    ReplyMessage->ResetMessage();
    QueryMessage->Packet = QueryMessage->BuildPacket();
    SendDatagram(QueryMessage->PeerHost, QueryMessage->PeerPort, QueryMessage->Packet);
    try {
        ReplyMessage->Packet =
            ReceiveFromAgent(*this, QueryMessage->PeerHost, QueryMessage->PeerPort);
    } catch (const ESocketError& error) {
        // The agent's host answered "port unreachable": nobody listens there,
        // which is a missing reply, not a failure.
        if (error.ErrorCode != SocketErrorConnectionReset) throw;
        ReplyMessage->Packet.clear();
    }
    if (!ReplyMessage->Packet.empty()) ReplyMessage->ParsePacket(ReplyMessage->Packet);
    return !ReplyMessage->Packet.empty() && ReplyMessage->ErrorCode == 0;
}
