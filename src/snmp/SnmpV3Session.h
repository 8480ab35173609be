// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Version 3 exchanges over a TSnmpClient's socket: engine discovery, time
// synchronisation and the USM's checks on every reply (RFC 3414 3.2, 4).
//
// One session lives for the program's run: it remembers each agent's engine
// ID, boots and time, and the keys localised for each engine and user, so a
// command after the first neither rediscovers nor hashes a megabyte again.
// Per request it is used like TSnmpClient::ExchangeQuery:
//
//   session.Credentials = ...;               // the user, level, protocols
//   client.QueryMessage->...                 // tag, bindings, peer, as for 2c
//   bool ok = session.Exchange(client);      // client.ReplyMessage filled
//
// A Report in place of the answer raises ESnmpV3Report with the text the
// user reads; a missing answer returns false with an empty reply, as the
// client does (NoAnswerText words it).

#include "core/Exceptions.h"
#include "snmp/SnmpV3Message.h"
#include "snmp/UsmKeys.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class TSnmpClient;

struct TUsmCredentials {
    std::string UserName;
    TSecurityLevel Level = TSecurityLevel::NoAuthNoPriv;
    TAuthProtocol Auth = TAuthProtocol::None;
    std::string AuthPassphrase;
    TPrivProtocol Priv = TPrivProtocol::None;
    std::string PrivPassphrase;
    std::string ContextName;
    std::string ContextEngineId; // empty: the agent's own engine ID

    TUsmCredentials() = default;
    TUsmCredentials(const TUsmCredentials&) = default;
    TUsmCredentials& operator=(const TUsmCredentials&) = default;
    ~TUsmCredentials() { WipePassphrases(); }
    void WipePassphrases();
};

// A Report that ends the command, or credentials refused before sending.
class ESnmpV3Report : public Exception {
public:
    using Exception::Exception;
};

// The text of a Report's first binding for host and user, as the status bar
// and the message box show it.
std::string ReportText(const std::string& reportOid, const std::string& host,
                       const TUsmCredentials& credentials);

// "No answer from HOST within N s", and for authPriv the likely cause: snmpd
// drops a request it cannot decrypt without a Report.
std::string NoAnswerText(const std::string& host, int32_t timeoutMs, TSecurityLevel level);

class TSnmpV3Session {
public:
    TSnmpV3Session();
    ~TSnmpV3Session();
    TSnmpV3Session(const TSnmpV3Session&) = delete;
    TSnmpV3Session& operator=(const TSnmpV3Session&) = delete;

    TUsmCredentials Credentials;
    // The host as the user named it, for the Reports' texts; empty: the
    // address the query goes to.
    std::string HostText;

    // Sends the client's QueryMessage PDU (tag, bindings, GetBulk fields, peer
    // host and port) inside a version 3 message and waits for the answer
    // within the client's ReceiveTimeout, calling its WhileWaiting hook as the
    // client does, and its WhileAgentWorks hook after each send. Each PDU gets a request-id of the
    // session's own, written back into QueryMessage->RequestNumber. True when an answer came and
    // its error-status is 0; the answer's bindings are in client.ReplyMessage.
    bool Exchange(TSnmpClient& client);

    // Datagrams the last Exchange sent: 2 for a first contact, 1 after.
    int SentByLastExchange() const { return FSent; }
    // Forgets what was learnt of every agent, as a new run would.
    void ForgetEngines() { FEngines.clear(); }

private:
    struct TEngine {
        std::string EngineId;
        int32_t Boots = 0;
        int32_t LatestTime = 0; // the latest time received
        std::chrono::steady_clock::time_point TakenAt;
        int32_t EstimatedTime() const;
    };
    struct TKeys {
        std::string Fingerprint;
        TSecretOctets Auth;
        TSecretOctets Priv;
    };
    enum class TOutcome { NoAnswer, Answer, Report };
    struct TResult {
        TOutcome Kind = TOutcome::NoAnswer;
        std::string Pdu;       // the answer's PDU
        std::string ReportOid; // the Report's first binding
    };

    std::map<std::string, TEngine> FEngines; // by host and port
    std::map<std::string, TKeys> FKeys;      // by engine, user and protocols
    TSecretOctets FFingerprintKey;
    int32_t FNextMessageId;
    int32_t FNextRequestId;
    uint64_t FSaltCounter;
    int FSent = 0;

    int32_t TakeMessageId();
    int32_t TakeRequestId();
    const TKeys& KeysFor(const std::string& engineId);
    bool Discover(TSnmpClient& client, TEngine& engine);
    TResult Send(TSnmpClient& client, TEngine& engine, const std::string& pdu, int32_t requestId);
    std::string Datagram(TEngine& engine, const TKeys& keys, int32_t messageId,
                         const std::string& pdu);
    std::optional<TResult> Accept(const TParsedV3Message& reply, std::string_view datagram,
                                  TEngine& engine, const TKeys& keys, int32_t requestId);
    bool Await(TSnmpClient& client, const std::function<bool(std::string_view)>& accept);
};
