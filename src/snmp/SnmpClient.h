// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SNMP message (version 1, and version 2c beside it) and the client that
// exchanges one query for one reply over UDP.

#include "platform/UdpClient.h"
#include "snmp/SnmpVersion.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TSnmpClient;

class TSnmpMessage {
public:
    // owner may be null for a message that stands alone (tests, tools); a reset
    // then takes an empty community and host and port 0.
    explicit TSnmpMessage(TSnmpClient* owner);

    TSnmpClient* OwnerClient;
    std::string CommunityName;
    std::string Packet;
    std::string PeerHost;
    int32_t PeerPort = 0;
    int32_t SnmpVersion = SnmpVersion1; // the version field; a reset makes it version 1
    int32_t PduTag = 0;
    int32_t RequestNumber = 0;
    int32_t ErrorCode = 0;
    int32_t ErrorPosition = 0;
    std::vector<std::string> BindingOIDs;
    std::vector<std::pair<std::string, int32_t>> BindingValues;

    void ResetMessage();
    void ChangeCommunity(const std::string& community);
    void AddBinding(std::string oid, std::string value, int32_t valueType);
    void PadBindingValues();
    std::string BuildPacket();
    void ParsePacket(const std::string& packet);

    // A GetBulkRequest carries non-repeaters and max-repetitions where other
    // PDUs carry error-status and error-index; these set the tag and both.
    void MakeGetBulk(int32_t nonRepeaters, int32_t maxRepetitions);
    int32_t NonRepeaters() const { return ErrorCode; }
    int32_t MaxRepetitions() const { return ErrorPosition; }

    int BindingCount() const { return static_cast<int>(BindingValues.size()); }
    // Index errors raise EListError "List index out of bounds (%d)".
    const std::string& BindingOID(int index) const;
    const std::string& BindingValue(int index) const;
    int32_t BindingType(int index) const;
    // The value-type number a stored one stands for: 0 stands for OCTET STRING.
    static int32_t EffectiveValueType(int32_t storedType);
};

// Why the last exchange has no reply to read.
enum class TMissingReply {
    None,            // a reply came
    Silence,         // none within the wait, or the wait was stopped
    PortUnreachable, // the agent's host reported the port closed
    EmptyDatagram,   // the agent sent a datagram without octets
};

class TSnmpClient : public TUdpClient {
public:
    TSnmpClient();
    ~TSnmpClient() override;

    int32_t TrapPort = 162;

    const std::string& Community() const { return FCommunity; }
    // A text that differs octet for octet is stored and handed to the query,
    // reply and trap messages, in that order.
    void SetCommunity(const std::string& community);

    std::unique_ptr<TSnmpMessage> QueryMessage;
    std::unique_ptr<TSnmpMessage> ReplyMessage;
    std::unique_ptr<TSnmpMessage> TrapMessage;

    // Sends the query and waits for the agent's reply: true when a reply came
    // and its error-status is 0. Each query goes out with a request-id of its
    // own (the next of this client's), and only a datagram from the agent
    // that carries the same request-id, or none at all, is its reply:
    // datagrams queued before the send, and replies to earlier queries, are
    // dropped. The receive buffer follows the query's version
    // (ReplyBufferSize); a reply of either version is taken as the reply.
    bool ExchangeQuery();
    // After ExchangeQuery: why it had no reply to read.
    TMissingReply MissingReply = TMissingReply::None;

    // Called now and then while ExchangeQuery waits for a slow reply, so that
    // a caller with a window can keep it painted. The time it takes counts
    // against ReceiveTimeout; a reply that arrives meanwhile is taken on return.
    // Returning false ends the wait at once, as a missing reply: the user
    // stopped the command.
    std::function<bool()> WhileWaiting;
    // Called once right after the query went out, before the wait: work that
    // can be done while the agent prepares its answer (a Walk builds the rows
    // of the reply before). What it throws ends the exchange.
    std::function<void()> WhileAgentWorks;
    // Called with a reply's octets before they are parsed: a Walk that can
    // tell from them that it goes on puts its next query into QueryMessage
    // and answers true. That query goes out at once, and the next
    // ExchangeQuery sends nothing when it is given the same query (a request
    // of other octets goes out as always). QueryMessage is left as the hook
    // found it; what the hook throws is the same as false.
    std::function<bool(std::string_view reply)> NextQueryAhead;
    // The query sent ahead is not to be taken for the next one.
    void ForgetQueryAhead() { FAhead.reset(); }

private:
    std::string FCommunity;
    // Counts up from a random start within FirstRequestId to INT32_MAX, where
    // every request-id takes four octets: a query's length never depends on
    // its request-id.
    static constexpr int32_t FirstRequestId = 0x01000000;
    int32_t FNextRequestId;

    int32_t TakeRequestId();
    void SendQueryAhead();
    // Whether the query is the one already sent ahead, which then keeps its
    // request-id.
    bool SentAhead(TSnmpMessage& query);

    struct TQueryAhead {
        int32_t RequestId;
        std::string Packet;
    };
    std::optional<TQueryAhead> FAhead;
};
