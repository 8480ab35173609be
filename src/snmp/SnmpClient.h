#pragma once
// The SNMP version 1 message and the client that exchanges one query for one
// reply over UDP.

#include "platform/UdpClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TSnmpClient;

// PDU tags as the numbers the message stores.
constexpr int32_t GetRequestPdu = 0xA0;
constexpr int32_t GetNextRequestPdu = 0xA1;
constexpr int32_t GetResponsePdu = 0xA2;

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
    int32_t SnmpVersion = 0;
    int32_t PduTag = 0;
    int32_t RequestNumber = 0;
    int32_t ErrorCode = 0;
    int32_t ErrorPosition = 0;
    std::vector<std::string> BindingOIDs;
    std::vector<std::pair<std::string, int32_t>> BindingValues;

    void ResetMessage();
    void ChangeCommunity(const std::string& community);
    void AddBinding(const std::string& oid, const std::string& value, int32_t valueType);
    void PadBindingValues();
    std::string BuildPacket();
    void ParsePacket(const std::string& packet);

    // Inline: the row builder reads every binding through them.
    int BindingCount() const { return static_cast<int>(BindingValues.size()); }
    // Index errors raise EListError "List index out of bounds (%d)".
    const std::string& BindingOID(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= BindingOIDs.size()) RaiseIndexError(index);
        return BindingOIDs[static_cast<size_t>(index)];
    }
    const std::string& BindingValue(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= BindingValues.size()) RaiseIndexError(index);
        return BindingValues[static_cast<size_t>(index)].first;
    }
    int32_t BindingType(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= BindingValues.size()) RaiseIndexError(index);
        return StoredTypeRead(BindingValues[static_cast<size_t>(index)].second);
    }
    // A stored type 0 reads as 4, OCTET STRING.
    static int32_t StoredTypeRead(int32_t valueType) { return valueType == 0 ? 4 : valueType; }

private:
    // The texts of the bindings a reset took away, kept with their storage:
    // the client resets and refills its messages for every exchange, and the
    // next texts are written where the last ones were, binding i's into the
    // last binding i's.
    std::vector<std::string> FSpareOIDs;
    std::vector<std::pair<std::string, int32_t>> FSpareValues;

    [[noreturn]] static void RaiseIndexError(int index);
    void RecycleBindings();
    void ParseBindingsInPlace(size_t& position, size_t end, std::string_view data);
    void ParseBindingsAppended(size_t& position, size_t end, std::string_view data);
    void TakeSpares(size_t count);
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
    // and its error-status is 0.
    bool ExchangeQuery();

    // Called now and then while ExchangeQuery waits for a slow reply, so that
    // a caller with a window can keep it painted. The time it takes counts
    // against ReceiveTimeout; a reply that arrives meanwhile is taken on return.
    // Returning false ends the wait at once, as a missing reply: the user
    // stopped the command.
    std::function<bool()> WhileWaiting;

private:
    std::string FCommunity;
};
